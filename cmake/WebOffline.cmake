# cmake -DDIR=<build/web> -DTEMPLATE=<web/sw.js> -DFILES="a;b;c" -P WebOffline.cmake
# Writes DIR/sw.js from the template: the files the page is made of, and a version that
# is a hash of their content, so any change to any of them is a new version. Then each of
# them but the pictures (already compressed) gets a gzip copy beside it, FILE.gz, for a
# host that serves it in FILE's place (scripts/web-serve.py does, as nginx's gzip_static).
set(hashes "")
set(list "")
foreach(file ${FILES})
  if(NOT EXISTS "${DIR}/${file}")
    message(FATAL_ERROR "the page has no ${file} in ${DIR}")
  endif()
  file(SHA256 "${DIR}/${file}" hash)
  string(APPEND hashes "${file} ${hash}\n")
  if(list)
    string(APPEND list ", ")
  endif()
  string(APPEND list "'${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 FF_WEB_VERSION)
set(FF_WEB_FILES "${list}")
configure_file("${TEMPLATE}" "${DIR}/sw.js" @ONLY)
foreach(file ${FILES} sw.js)
  if(NOT file MATCHES "\\.png$")
    file(ARCHIVE_CREATE OUTPUT "${DIR}/${file}.gz" PATHS "${DIR}/${file}" FORMAT raw COMPRESSION GZip
      COMPRESSION_LEVEL 9)
  endif()
endforeach()
