#pragma once
#include <QStringList>

class Database;

// The country names of Dic_Paises, in the table's order.
QStringList CountryList(const Database& db);
