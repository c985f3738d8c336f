# Installing the program as a Linux desktop program: the executables, the desktop entry, the
# icon in the hicolor theme, the AppStream description, the manual pages and the help pages.
# The build folder gets the same "share" layout for the icons and help pages, so the built
# program finds them beside itself as the installed one does (src/platform/program_folders).
include(GNUInstallDirs)

target_compile_definitions(poro_qt PRIVATE PORO_VERSION="${PROJECT_VERSION}")

set(PORO_SHARE_SRC ${CMAKE_SOURCE_DIR}/share)
set(PORO_SHARE_BIN ${CMAKE_BINARY_DIR}/share)

# The icon: our SVG, and PNGs drawn from it at the usual sizes of the hicolor theme.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(PORO_ICON_SVG ${PORO_SHARE_SRC}/icons/poroeditor.svg)
set(PORO_ICON_FILES)
set(_scalable ${PORO_SHARE_BIN}/icons/hicolor/scalable/apps/poroeditor.svg)
add_custom_command(OUTPUT ${_scalable}
  COMMAND ${CMAKE_COMMAND} -E copy ${PORO_ICON_SVG} ${_scalable}
  DEPENDS ${PORO_ICON_SVG} VERBATIM)
list(APPEND PORO_ICON_FILES ${_scalable})
foreach(size 16 22 24 32 48 64 128 256)
  set(_png ${PORO_SHARE_BIN}/icons/hicolor/${size}x${size}/apps/poroeditor.png)
  add_custom_command(OUTPUT ${_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PORO_SHARE_BIN}/icons/hicolor/${size}x${size}/apps
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --format=png
            --output=${_png} ${PORO_ICON_SVG}
    DEPENDS ${PORO_ICON_SVG} VERBATIM)
  list(APPEND PORO_ICON_FILES ${_png})
endforeach()
add_custom_target(poro_icons ALL DEPENDS ${PORO_ICON_FILES})
add_dependencies(PoroEditor poro_icons)

# The help pages, written as HTML under share/help: the built program reads them through a
# link, so a new page needs no build. The folder may be absent or empty.
file(MAKE_DIRECTORY ${PORO_SHARE_BIN}/poroeditor)
file(CREATE_LINK ${PORO_SHARE_SRC}/help ${PORO_SHARE_BIN}/poroeditor/help SYMBOLIC)
file(GLOB_RECURSE PORO_HELP_FILES CONFIGURE_DEPENDS ${PORO_SHARE_SRC}/help/*)

configure_file(${PORO_SHARE_SRC}/metainfo/poroeditor.metainfo.xml.in
               ${PORO_SHARE_BIN}/metainfo/poroeditor.metainfo.xml @ONLY)

install(TARGETS PoroEditor poro-grep poro-zad RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PORO_SHARE_BIN}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
if(PORO_HELP_FILES)
  install(DIRECTORY ${PORO_SHARE_SRC}/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/poroeditor/help)
endif()
install(FILES ${PORO_SHARE_BIN}/metainfo/poroeditor.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PORO_SHARE_SRC}/man/PoroEditor.1 ${PORO_SHARE_SRC}/man/poro-grep.1
              ${PORO_SHARE_SRC}/man/poro-zad.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The desktop entry names the installed program by its full path, known only when installing
# (cmake --install --prefix chooses it then), so the menu finds it in any prefix. A path the
# Exec line would have to quote falls back to the bare name, found through PATH.
install(CODE "
  get_filename_component(PORO_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/PoroEditor\"
                         ABSOLUTE)
  if(NOT PORO_EXEC MATCHES \"^/[A-Za-z0-9/._+-]+$\")
    set(PORO_EXEC PoroEditor)
  endif()
  configure_file(\"${PORO_SHARE_SRC}/applications/poroeditor.desktop.in\"
                 \"${PORO_SHARE_BIN}/applications/poroeditor.desktop\" @ONLY)
")
install(FILES ${PORO_SHARE_BIN}/applications/poroeditor.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
