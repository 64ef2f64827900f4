/*
 * Narrows a sample's 64-bit ID to an int. When the value falls outside int's range, it raises
 * DatabaseError with that value instead.
 */
#include "store/SampleRecord.h"

#include "store/DatabaseError.h"

#include <limits>

int SampleRecord::checkedId() const
{
    if (id > std::numeric_limits<int>::max() || id < std::numeric_limits<int>::min())
        throw DatabaseError(QStringLiteral("El valor %1 del campo ID es demasiado grande.").arg(id));
    return int(id);
}
