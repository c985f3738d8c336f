# The Debian package (make package): what cmake --install puts under /usr, with the library
# dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME poroeditor)
set(CPACK_PACKAGE_VENDOR DadUraZu)
# Who answers for the package (its Maintainer field): set it when building a package to hand out,
# cmake -DPORO_PACKAGE_MAINTAINER="Name <address>".
set(PORO_PACKAGE_MAINTAINER "PoroEditor developers <poroeditor@example.org>"
    CACHE STRING "Maintainer of the Debian package: Name <address>")
set(CPACK_PACKAGE_CONTACT "${PORO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PORO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text editor for Japanese text in Shift-JIS")
set(CPACK_PACKAGE_DESCRIPTION
    "PoroEditor (ぽろエディタ) edits Japanese text files in Shift-JIS (code page 932)
without changing a byte that was not edited, and opens files of hundreds of megabytes
quickly. It comes with poro-grep, a grep for Shift-JIS files, and poro-zad, which runs
programs of its ZAD macro language.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads the SVG image plugin (the tool bar's own images) at run time, so dpkg-shlibdeps
# cannot see it; the X11 platform plugin is in libqt6gui6, which it does see. The windows show
# Japanese text: a Japanese font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, qt6-translations-l10n")
include(CPack)
