# Runs the configure-time check of the backend address on URL (cmake -DURL=... -P this file); the CTest
# that calls it decides from the output whether a warning was due.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/BaseUrlCheck.cmake)
tallyvane_check_base_url("${URL}")
