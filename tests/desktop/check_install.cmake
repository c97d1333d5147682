# Installs the build into a folder of its own and checks the tree file by file, then makes the Debian
# package of that build with debian/ (dpkg-buildpackage, every step after the install as scripts/check-package
# takes it) and checks its contents and what it depends on.
# cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DWORK_DIR=... -P check_install.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORK_DIR}/root"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()
set(expected
  bin/quira10
  share/applications/io.github.quira10.quira10.desktop
  share/metainfo/io.github.quira10.quira10.metainfo.xml
  share/bash-completion/completions/quira10
  share/zsh/vendor-completions/_quira10
  share/fish/vendor_completions.d/quira10.fish
  share/icons/hicolor/scalable/apps/quira10.svg
  share/icons/hicolor/16x16/apps/quira10.png
  share/icons/hicolor/32x32/apps/quira10.png
  share/icons/hicolor/48x48/apps/quira10.png
  share/icons/hicolor/64x64/apps/quira10.png
  share/icons/hicolor/128x128/apps/quira10.png
  share/icons/hicolor/256x256/apps/quira10.png
  share/man/man1/quira10.1.gz
  share/quira10/quira10.html
  share/quira10/quira10_de.html
  share/quira10/quira10_fr.html)
file(GLOB_RECURSE found RELATIVE "${WORK_DIR}/root" "${WORK_DIR}/root/*")
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "installed tree:\n  ${found}\nexpected:\n  ${expected}")
endif()
# The installed program finds its help page beside its executable's bin, in share/quira10.
execute_process(COMMAND "${WORK_DIR}/root/bin/quira10" --version RESULT_VARIABLE ran OUTPUT_VARIABLE version)
if(NOT ran EQUAL 0 OR NOT version MATCHES "^quira10 \\(Quira 10\\) ")
  message(FATAL_ERROR "the installed program does not run: ${ran} ${version}")
endif()

# The package's own files beside the program's: its copyright file, its changelog and its lintian
# overrides, from debian/.
set(packaged ${expected} share/doc/quira10/copyright share/doc/quira10/changelog.Debian.gz
    share/lintian/overrides/quira10)
# Only debian/ is needed beside the built tree; the package is made in a folder of its own, for
# dpkg-buildpackage writes it next to the source.
file(MAKE_DIRECTORY "${WORK_DIR}/source/quira10")
file(COPY "${SOURCE_DIR}/debian" DESTINATION "${WORK_DIR}/source/quira10")
execute_process(COMMAND ${CMAKE_COMMAND} -E env QUIRA_BUILT_TREE=${BUILD_DIR} DEB_BUILD_OPTIONS=noautodbgsym
                        dpkg-buildpackage -us -uc -b
                WORKING_DIRECTORY "${WORK_DIR}/source/quira10" RESULT_VARIABLE packed OUTPUT_VARIABLE packOutput
                ERROR_VARIABLE packOutput)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "dpkg-buildpackage failed: ${packOutput}")
endif()
file(GLOB debs "${WORK_DIR}/source/quira10_*_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package, found: ${debs}")
endif()
execute_process(COMMAND dpkg-deb -x "${debs}" "${WORK_DIR}/unpacked" RESULT_VARIABLE unpacked)
if(NOT unpacked EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x ${debs} failed")
endif()
execute_process(COMMAND dpkg-deb --field "${debs}" Package Depends Recommends OUTPUT_VARIABLE fields
                RESULT_VARIABLE read)
foreach(needed "Package: quira10" "libqt6widgets6" "libqt6gui6" "libcups2" "libpaper1" "fonts-liberation"
               "fonts-noto-core" "fontconfig" "Recommends: qt6-wayland, fonts-noto-cjk, cups-client"
               "qt6-translations-l10n")
  string(FIND "${fields}" "${needed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package does not declare ${needed}:\n${fields}")
  endif()
endforeach()
# On Debian 12 that package holds only the VNC plugin; X11's comes with libqt6gui6.
string(FIND "${fields}" "qt6-qpa-plugins" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the package depends on qt6-qpa-plugins, which the program does not load:\n${fields}")
endif()

# What the installed pages and files say is this build's version and maintainer.
file(READ "${BUILD_DIR}/CMakeCache.txt" cache)
string(REGEX MATCH "CMAKE_PROJECT_VERSION:STATIC=([^\n]*)" _ "${cache}")
set(version "${CMAKE_MATCH_1}")
if(version STREQUAL "")
  message(FATAL_ERROR "no project version in the build's cache")
endif()
execute_process(COMMAND gzip -dc "${WORK_DIR}/root/share/man/man1/quira10.1.gz" OUTPUT_VARIABLE page)
if(NOT page MATCHES "^\\.TH QUIRA10 1 \"[0-9-]+\" \"Quira 10 ${version}\"")
  message(FATAL_ERROR "the manual page does not state version ${version}:\n${page}")
endif()
execute_process(COMMAND gzip -dc "${WORK_DIR}/unpacked/usr/share/doc/quira10/changelog.Debian.gz"
                OUTPUT_VARIABLE changes)
if(NOT changes MATCHES "^quira10 \\(${version}-[0-9][^)]*\\) " OR NOT changes MATCHES "\n -- [^<\n]+ <[^@>]+@[^>]+>  ")
  message(FATAL_ERROR "the changelog does not open with version ${version}, a Debian revision and a maintainer:\n"
                      "${changes}")
endif()
if(changes MATCHES "@localhost|@[A-Z_]+@")
  message(FATAL_ERROR "the changelog has an unreal address or an unfilled field:\n${changes}")
endif()
file(READ "${WORK_DIR}/unpacked/usr/share/doc/quira10/copyright" copyright)
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
   OR NOT copyright MATCHES "\nLicense: GPL-3\\+\n" OR NOT copyright MATCHES "GPL-3.0-or-later")
  message(FATAL_ERROR "the copyright file is not the machine-readable one of GPL-3.0-or-later:\n${copyright}")
endif()
execute_process(COMMAND dpkg-deb --field "${debs}" Version Maintainer OUTPUT_VARIABLE control)
string(REGEX MATCH "Maintainer: ([^\n]*)" _ "${control}")
set(maintainer "${CMAKE_MATCH_1}")
string(FIND "${changes}" " -- ${maintainer}  " at)
if(NOT control MATCHES "Version: ${version}-[0-9][^\n]*\n" OR maintainer MATCHES "localhost" OR at EQUAL -1)
  message(FATAL_ERROR "the control fields and the changelog disagree:\n${control}\n${changes}")
endif()
execute_process(COMMAND dpkg-deb --contents "${debs}" OUTPUT_VARIABLE contents)
foreach(path ${packaged})
  string(FIND "${contents}" "./usr/${path}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks /usr/${path}:\n${contents}")
  endif()
endforeach()
# And nothing else.
file(GLOB_RECURSE unpackedFiles RELATIVE "${WORK_DIR}/unpacked/usr" "${WORK_DIR}/unpacked/*")
list(SORT unpackedFiles)
list(SORT packaged)
if(NOT unpackedFiles STREQUAL packaged)
  message(FATAL_ERROR "the package holds:\n  ${unpackedFiles}\nexpected:\n  ${packaged}")
endif()
message(STATUS "installed tree and package as expected: ${debs}")
