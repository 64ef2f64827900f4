# Fails when window-free code reaches up into the windows or into a layer above it.
#
#   cmake -DSOURCE_DIR=<tree> -DWIDGET_HEADER_DIRS=<dir;dir...> -DSQL_HEADER_DIRS=<dir;dir...>
#         -P CheckLayers.cmake
#
# Every top-level folder of the tree that builds something (has a CMakeLists.txt) is
# either window-free, with a level in the table below, or one of the folders above the
# windows (the windows themselves and the programs that compose them or test them).
# A file of a window-free folder may include:
#   - headers of its own folder, and of folders whose level is not higher than its own;
#   - any library header except those of the widget modules (the header names found
#     in WIDGET_HEADER_DIRS: <QLabel>, <qlabel.h>, <QtWidgets/QLabel>, <QtWidgets>...).
# Only store/ talks to the database: no other folder of the program (the windows and
# the start-up included; tests, benchmarks, fuzz targets and tools aside) includes the
# engine's header, <sqlite3.h> or <sqlite3ext.h>, however it is spelt, the server's client
# library header <libpq-fe.h>, or a QtSql header,
# nor store/'s own means of running a statement (its statement, connection and query
# helper headers): above store/, rows are read and written through its records and stores.
# A folder that is in neither list fails the check until it is given its place.

cmake_minimum_required(VERSION 3.24)

set(window_free_levels
  store 0
  settings 1
  metrics 2 import 2 export 2 map 2 documents 2 report 2 update 2 finder 2
  rules 3
  cli 4 updater 4 fuzz 4)
# packaging/ holds no code: it installs the programs, so it stands above all of them.
set(above_windows ui app tests bench tools packaging)
# The folders that may include the engine's and QtSql's headers; of the others, those
# that test, measure or build the program are left alone.
set(engine_folders store)
set(engine_free_exempt tests bench tools packaging fuzz)
# store/'s headers that run statements of the includer's own making.
set(statement_headers store/SqliteStatement.h store/NativeConnection.h store/NativeReadConnection.h
    store/QueryHelpers.h store/PgConnection.h)

if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR must name the source tree")
endif()

# Level of each window-free folder, as variables level_<folder>.
set(window_free "")
set(pairs ${window_free_levels})
while(pairs)
  list(POP_FRONT pairs folder level)
  set(level_${folder} ${level})
  list(APPEND window_free ${folder})
endwhile()

# Every header name of the widget modules, and the modules' own folder names.
set(widget_headers "")
set(widget_modules "")
foreach(dir ${WIDGET_HEADER_DIRS})
  get_filename_component(module "${dir}" NAME)
  list(APPEND widget_modules ${module})
  file(GLOB names RELATIVE "${dir}" "${dir}/*")
  list(APPEND widget_headers ${names})
  # A few old header names stay in the widget module for classes now in QtGui
  # (qaction.h, qshortcut.h...): those are not window headers.
  get_filename_component(qt_include_dir "${dir}" DIRECTORY)
  foreach(window_free_module QtCore QtGui)
    file(GLOB names RELATIVE "${qt_include_dir}/${window_free_module}" "${qt_include_dir}/${window_free_module}/*")
    if(names)
      list(REMOVE_ITEM widget_headers ${names})
    endif()
  endforeach()
endforeach()
if(NOT widget_headers)
  message(FATAL_ERROR "No widget module headers found in \"${WIDGET_HEADER_DIRS}\"")
endif()

set(problems "")

file(GLOB top_entries RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(folder ${top_entries})
  if(NOT EXISTS "${SOURCE_DIR}/${folder}/CMakeLists.txt")
    continue()
  endif()
  if(NOT folder IN_LIST window_free AND NOT folder IN_LIST above_windows)
    list(APPEND problems "${folder}/: no layer, give it a level in tests/layers/CheckLayers.cmake")
  endif()
endforeach()

# What each file of a folder includes, read once for every check below: the list
# includes_<folder> of "file|header" entries.
function(read_includes folder)
  set(entries "")
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
       "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.hpp" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
      list(APPEND entries "${file}|${header}")
    endforeach()
  endforeach()
  set(includes_${folder} "${entries}" PARENT_SCOPE)
endfunction()
foreach(folder ${window_free} ${above_windows})
  if(folder IN_LIST window_free OR NOT folder IN_LIST engine_free_exempt)
    read_includes(${folder})
  endif()
endforeach()

foreach(folder ${window_free})
  foreach(entry ${includes_${folder}})
    string(REGEX REPLACE "\\|.*$" "" file "${entry}")
    string(REGEX REPLACE "^[^|]*\\|" "" header "${entry}")
    string(REGEX MATCH "^[^/]+" first "${header}")
    if(first IN_LIST widget_modules OR (NOT header MATCHES "/" AND header IN_LIST widget_headers))
      list(APPEND problems "${file}: includes <${header}>, a window header")
    elseif(header MATCHES "/" AND first IN_LIST above_windows)
      list(APPEND problems "${file}: includes \"${header}\", above the window-free layers")
    elseif(header MATCHES "/" AND first IN_LIST window_free AND level_${first} GREATER level_${folder})
      list(APPEND problems "${file}: includes \"${header}\", from the layer above (${first}/)")
    endif()
  endforeach()
endforeach()

# Only store/ reaches the database: no other folder of the program includes the
# engine's header (whatever the quotes, folder or letter case it is written with) or a
# QtSql header (the header names found in SQL_HEADER_DIRS: <QSqlQuery>, <qsqlquery.h>,
# <QtSql/QSqlRecord>, <QtSql>...). The folders above read and write through store/'s
# records and stores.
set(sql_headers "")
set(sql_modules "")
foreach(dir ${SQL_HEADER_DIRS})
  get_filename_component(module "${dir}" NAME)
  list(APPEND sql_modules ${module})
  file(GLOB names RELATIVE "${dir}" "${dir}/*")
  list(APPEND sql_headers ${names})
endforeach()
if(NOT sql_headers)
  message(FATAL_ERROR "No QtSql headers found in \"${SQL_HEADER_DIRS}\"")
endif()
foreach(folder ${window_free} ${above_windows})
  if(folder IN_LIST engine_folders OR folder IN_LIST engine_free_exempt)
    continue()
  endif()
  foreach(entry ${includes_${folder}})
    string(REGEX REPLACE "\\|.*$" "" file "${entry}")
    string(REGEX REPLACE "^[^|]*\\|" "" header "${entry}")
    string(TOLOWER "${header}" lower)
    string(REGEX MATCH "^[^/]+" first "${header}")
    if(lower MATCHES "(^|/)(sqlite3(ext)?|libpq-fe)\\.h$")
      list(APPEND problems "${file}: includes <${header}>: only store/ talks to the database engine")
    elseif(first IN_LIST sql_modules OR (NOT header MATCHES "/" AND header IN_LIST sql_headers))
      list(APPEND problems "${file}: includes <${header}>, a QtSql header: only store/ speaks to the database")
    elseif(header IN_LIST statement_headers)
      list(APPEND problems "${file}: includes \"${header}\", which runs statements: only store/ writes SQL")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Layering broken:\n  ${text}\n")
endif()
message(STATUS "Layering kept: window-free folders include neither windows nor the layers above them")
