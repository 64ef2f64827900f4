#pragma once

class DataSet;

// Sets every writable integer field of the record being inserted to 0, every Boolean
// field to false and every double field to 0.0; other fields keep their value.
void ZeroNumericFields(DataSet& record);
