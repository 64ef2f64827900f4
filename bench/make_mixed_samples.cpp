// make_mixed_samples [SAMPLES]: builds (once) the mixed-samples database of the
// recomputation figures and prints its path.
#include "bench/MixedSamplesDatabase.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int samples = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    std::printf("%s\n", qPrintable(MixedSamplesDatabasePath(samples > 0 ? samples : 100000)));
    return 0;
}
