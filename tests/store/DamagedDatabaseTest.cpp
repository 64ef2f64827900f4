// A damaged database is found when it is opened, with the engine's reason and the way
// back (the copy the compaction keeps), not later in the middle of the user's work.
#include "store/Database.h"
#include "store/DatabaseError.h"
#include "store/StarterDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

TEST(DamagedDatabase, IsRefusedAtOpenSayingHowToRecover)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("HIDROVAL.sqlite");
    CreateStarterDatabase(path);
    {
        Database db(QStringLiteral("sound"));
        EXPECT_NO_THROW(db.openFile(path));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 middle = f.size() / 2;
    f.seek(middle);
    f.write(QByteArray(8192, char(0xA5)));
    f.close();

    Database db(QStringLiteral("damaged"));
    try {
        db.openFile(path);
        ADD_FAILURE() << "a damaged database opened";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("está dañada")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(".orig")) << e.message().toStdString();
    }
    EXPECT_FALSE(db.isOpen());
}
