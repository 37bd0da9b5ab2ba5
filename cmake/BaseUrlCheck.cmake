# Warns when the backend address sends sign-in passwords and bearer tokens in clear over a network: plain
# http:// to any host but this machine's loopback.
function(tallyvane_check_base_url url)
  string(TOLOWER "${url}" lowered)
  if(NOT lowered MATCHES "^http://([^/?#@]*@)?(\\[[^]]*\\]|[^/?#:]*)")
    return()
  endif()
  set(host "${CMAKE_MATCH_2}")
  if(host MATCHES "^(localhost|127\\.[0-9]+\\.[0-9]+\\.[0-9]+|\\[::1\\])$")
    return()
  endif()
  message(WARNING "TALLYVANE_BASE_URL (${url}) is plain HTTP to ${host}: passwords and session tokens "
                  "would travel in clear over the network. Use an https:// address.")
endfunction()
