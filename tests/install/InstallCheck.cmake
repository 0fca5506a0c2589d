# Installs the build into a fresh temporary prefix and checks what a desktop needs of it. Run by
# ctest with BUILD_DIR and PREFIX; skipped when the programs are not built in BUILD_DIR.
foreach(program app/Cartwise eoy/CartwiseEOY bookadd/Folioseed)
  if(NOT EXISTS "${BUILD_DIR}/${program}")
    # ctest reads this line as a skip (SKIP_REGULAR_EXPRESSION): a build of the test programs
    # alone has nothing to install.
    message("SKIPPED: ${program} is not built in ${BUILD_DIR}, so there is nothing to install.")
    return()
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${installed})")
endif()

set(id example.cartwise.Cartwise)
set(expected
  bin/Cartwise bin/CartwiseEOY bin/Folioseed
  # where a program in bin/ finds the files it copies into a new household
  share/cartwise/ini/Database.ini share/cartwise/ini/frmMain.ini share/cartwise/Help/index.html
  share/cartwise/Help/200.html share/cartwise/Help/CartwiseTips.txt share/cartwise/Doc/recipe.rtf
  share/applications/${id}.desktop share/applications/${id}EOY.desktop
  share/icons/hicolor/scalable/apps/${id}.svg
  share/metainfo/${id}.metainfo.xml)
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "missing after install: ${file}")
  endif()
endforeach()
file(READ "${PREFIX}/share/applications/${id}.desktop" entry)
foreach(line "Exec=Cartwise\n" "Icon=${id}\n")
  string(FIND "${entry}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()

# The installed Cartwise finds its shipped files beside itself in the prefix, not in the build or
# the source tree: a file only the prefix holds reaches the new household it makes. It runs
# offscreen with a home, settings and desktop of its own, and is stopped once the household is made.
file(WRITE "${PREFIX}/share/cartwise/Doc/FromThePrefix.txt" "shipped from the prefix\n")
set(home "${PREFIX}/user")
file(MAKE_DIRECTORY "${home}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env --unset=CW_SHARE_DIR --unset=CARTWISE_HOME --unset=DISPLAY --unset=WAYLAND_DISPLAY
          "HOME=${home}" "XDG_CONFIG_HOME=${home}/.config" "XDG_DATA_HOME=${home}/.local/share"
          QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          sh -c [[
            "$1" & pid=$!
            made="$2/.local/share/Cartwise/Databases/Tallybook.dat"
            i=0
            while [ $i -lt 600 ] && [ ! -f "$made" ] && kill -0 $pid 2>/dev/null; do sleep 0.1; i=$((i + 1)); done
            sleep 1
            if kill -0 $pid 2>/dev/null; then kill $pid; wait $pid; exit 0; fi
            wait $pid; echo "Cartwise stopped by itself ($?) before it was stopped" >&2; exit 1
          ]] check "${PREFIX}/bin/Cartwise" "${home}"
  RESULT_VARIABLE ran ERROR_VARIABLE said)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the installed Cartwise did not start: ${said}")
endif()
set(household "${home}/.local/share/Cartwise")
foreach(file Program/Doc/FromThePrefix.txt Program/Help/index.html Program/ini/frmMain.ini Databases/Cartwise.dat)
  if(NOT EXISTS "${household}/${file}")
    message(FATAL_ERROR "the installed Cartwise made a household without ${file}: it did not read its files from ${PREFIX}/share/cartwise")
  endif()
endforeach()

# The validators are checked where the desktop's tools are installed; elsewhere they are named.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${PREFIX}/share/applications/${id}.desktop"
                          "${PREFIX}/share/applications/${id}EOY.desktop"
                  RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT valid EQUAL 0 OR NOT said STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${said}")
  endif()
else()
  message("desktop-file-validate is not installed: the desktop entries were not validated")
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net "${PREFIX}/share/metainfo/${id}.metainfo.xml"
                  RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT valid EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate: ${said}")
  endif()
else()
  message("appstreamcli is not installed: the metainfo was not validated")
endif()
file(REMOVE_RECURSE "${PREFIX}")
