# Writes the page's service worker: the template with the build's files,
# each with its SHA-256, and the build's version, the hash of them all.
#   cmake -DPAGE_DIR=... -DTEMPLATE=... -DFILES="a;b;..." -P service_worker.cmake
set(listing "")
set(all "")
foreach(name ${FILES})
  file(SHA256 ${PAGE_DIR}/${name} hash)
  string(APPEND listing "  '${name}': '${hash}',\n")
  string(APPEND all "${name} ${hash}\n")
endforeach()
string(REGEX REPLACE ",\n$" "" PAGE_FILES "${listing}")
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 PAGE_VERSION)
configure_file(${TEMPLATE} ${PAGE_DIR}/service-worker.js @ONLY)
