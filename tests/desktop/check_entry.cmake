# What the validators leave unchecked in the desktop entry and the metainfo: every MIME type that the entry
# declares is one of the MIME database's own (a file manager offers the program for no other), and both
# speak each language that the window speaks, as translations/ has them.
# cmake -DENTRY=... -DMETAINFO=... -DTRANSLATIONS_DIR=... -DMIME_DIR=/usr/share/mime -P check_entry.cmake
file(READ "${ENTRY}" entry)
file(READ "${METAINFO}" metainfo)
file(GLOB catalogues RELATIVE "${TRANSLATIONS_DIR}" "${TRANSLATIONS_DIR}/quira10_*.ts")
set(languages)
foreach(catalogue ${catalogues})
  string(REGEX REPLACE "^quira10_(.*)\\.ts$" "\\1" language "${catalogue}")
  list(APPEND languages ${language})
endforeach()
if(NOT languages)
  message(FATAL_ERROR "no translations in ${TRANSLATIONS_DIR}")
endif()

if(NOT EXISTS "${MIME_DIR}/packages/freedesktop.org.xml")
  message(FATAL_ERROR "no MIME database in ${MIME_DIR} (scripts/setup installs shared-mime-info)")
endif()
if(NOT entry MATCHES "\nMimeType=([^\n]*)")
  message(FATAL_ERROR "${ENTRY} declares no MimeType")
endif()
set(types "${CMAKE_MATCH_1}")
# The list is one already: its items are split at the semicolons.
foreach(type ${types})
  # A type of the database has a file of its own there; an alias, or a name that no database knows, has none.
  if(NOT EXISTS "${MIME_DIR}/${type}.xml")
    message(FATAL_ERROR "${ENTRY} declares ${type}, which is no type of the MIME database in ${MIME_DIR}")
  endif()
endforeach()

# The entry's first section: the one that menus show.
string(FIND "${entry}" "\n[Desktop Action" end)
string(SUBSTRING "${entry}" 0 ${end} main)
foreach(language ${languages})
  foreach(key Name GenericName Comment Keywords)
    if(NOT main MATCHES "\n${key}\\[${language}\\]=[^\n]")
      message(FATAL_ERROR "${ENTRY} has no ${key}[${language}]")
    endif()
  endforeach()
  # Each paragraph and item of the description and the summary, in the language as in English.
  foreach(element summary p li)
    string(REGEX MATCHALL "<${element}>" english "${metainfo}")
    string(REGEX MATCHALL "<${element} xml:lang=\"${language}\">" translated "${metainfo}")
    list(LENGTH english englishCount)
    list(LENGTH translated translatedCount)
    if(englishCount EQUAL 0 OR NOT translatedCount EQUAL englishCount)
      message(FATAL_ERROR "${METAINFO} has ${englishCount} <${element}> in English and ${translatedCount} "
                          "in ${language}")
    endif()
  endforeach()
endforeach()
string(REPLACE ";" " " types "${types}")
message(STATUS "the entry's types are the MIME database's (${types}); the entry and the metainfo speak ${languages}")
