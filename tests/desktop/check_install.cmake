# Installs the build into a folder of its own and checks the tree file by file, then makes the Debian
# package and checks its contents and what it depends on.
# cmake -DBUILD_DIR=... -DWORK_DIR=... -P check_install.cmake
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
  share/man/man1/quira10.1
  share/quira10/quira10.html)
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

execute_process(COMMAND cpack -G DEB -B "${WORK_DIR}/package" WORKING_DIRECTORY "${BUILD_DIR}"
                RESULT_VARIABLE packed OUTPUT_VARIABLE packOutput ERROR_VARIABLE packOutput)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${packOutput}")
endif()
file(GLOB debs "${WORK_DIR}/package/quira10_*_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package, found: ${debs}")
endif()
execute_process(COMMAND dpkg-deb --field "${debs}" Package Depends Recommends OUTPUT_VARIABLE fields
                RESULT_VARIABLE read)
foreach(needed "Package: quira10" "libqt6widgets6" "libqt6gui6" "libcups2" "libpaper1" "qt6-qpa-plugins"
               "fonts-liberation" "fonts-noto-core" "fontconfig" "Recommends: cups-client, fonts-noto-cjk")
  string(FIND "${fields}" "${needed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package does not declare ${needed}:\n${fields}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb --contents "${debs}" OUTPUT_VARIABLE contents)
foreach(path ${expected})
  string(FIND "${contents}" "./usr/${path}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks /usr/${path}:\n${contents}")
  endif()
endforeach()
message(STATUS "installed tree and package as expected: ${debs}")
