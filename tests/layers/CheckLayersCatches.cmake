# The layering check run on a small broken tree (broken/): it must fail, name every
# file that reaches up and every folder without a layer, and leave the rest alone.
#
#   cmake -DWIDGET_HEADER_DIRS=<dir;dir...> -DSQL_HEADER_DIRS=<dir;dir...> -P CheckLayersCatches.cmake

cmake_minimum_required(VERSION 3.24)

execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/broken
          "-DWIDGET_HEADER_DIRS=${WIDGET_HEADER_DIRS}" "-DSQL_HEADER_DIRS=${SQL_HEADER_DIRS}"
          -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

set(failures "")
if(result EQUAL 0)
  list(APPEND failures "the check passed a tree that breaks the layers")
endif()

set(named
  "store/ReachesUp.h: includes \"rules/MainData.h\", from the layer above (rules/)"
  "settings/Window.cpp: includes <QDialog>, a window header"
  "settings/ModulePath.cpp: includes <QtWidgets/QLabel>, a window header"
  "metrics/Picture.cpp: includes \"ui/common/PictureButton.h\", above the window-free layers"
  "metrics/LowerCase.h: includes <qlabel.h>, a window header"
  "rules/Engine.cpp: includes <sqlite3.h>: only store/ talks to the database engine"
  "rules/EngineExtension.h: includes <SQLite3ext.h>: only store/ talks to the database engine"
  "ui/EngineDialog.cpp: includes <sqlite3.h>: only store/ talks to the database engine"
  "rules/Engine.cpp: includes <libpq-fe.h>: only store/ talks to the database engine"
  "rules/Engine.cpp: includes \"store/PgConnection.h\", which runs statements"
  "extras/: no layer"
  "ui/Records.cpp: includes <QSqlQuery>, a QtSql header"
  "metrics/Columns.cpp: includes <QtSql/QSqlRecord>, a QtSql header"
  "settings/Connection.h: includes <qsqldatabase.h>, a QtSql header"
  "rules/Statements.cpp: includes \"store/SqliteStatement.h\", which runs statements"
  "rules/Statements.cpp: includes \"store/QueryHelpers.h\", which runs statements"
  "ui/ReadAhead.cpp: includes \"store/NativeReadConnection.h\", which runs statements")
foreach(expected ${named})
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    list(APPEND failures "not reported: ${expected}")
  endif()
endforeach()

# Same-layer and lower includes, QtGui classes whose old names also sit in the widget
# module, comments, the windows' own folder, the engine's header, QtSql and the store's
# statements in store/ itself, the store's records and stores elsewhere, and QtSql and
# the store's statements in the tests are no fault.
foreach(innocent store/Fine.cpp metrics/Fine.cpp rules/Fine.cpp ui/Window.cpp extras/Anything.cpp tests/Fixture.cpp)
  string(FIND "${output}" "${innocent}" at)
  if(NOT at EQUAL -1)
    list(APPEND failures "reported without a fault: ${innocent}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${text}\nThe check said:\n${output}")
endif()
