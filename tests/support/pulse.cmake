# The CTest fixture `pulse`: a private PulseAudio daemon with the null sinks "ohrwald_rx"
# (default source: its monitor) and "ohrwald_out" (default sink), started before and ended
# after the tests that need it. Include this file from any tests/ directory, then give those
# tests ${OHRWALD_PULSE_PROPERTIES}, for example
#   gtest_discover_tests(my_test PROPERTIES ${OHRWALD_PULSE_PROPERTIES})
#   set_tests_properties(my_cli_test PROPERTIES ${OHRWALD_PULSE_PROPERTIES})
# They then find the daemon through PULSE_SERVER and run one at a time.
include_guard(GLOBAL)

set(_dir ${CMAKE_BINARY_DIR}/pulse)
string(LENGTH "${_dir}/native" _len)
if(_len GREATER 100) # a socket path must fit sockaddr_un
  string(MD5 _hash "${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${_hash}" 0 12 _hash)
  set(_dir /tmp/ohrwald-pulse-${_hash})
endif()
set(OHRWALD_PULSE_DIR ${_dir} CACHE INTERNAL "runtime directory of the test PulseAudio daemon")
set(OHRWALD_PULSE_SERVER unix:${_dir}/native CACHE INTERNAL "PULSE_SERVER of the test daemon")
set(OHRWALD_PULSE_FIXTURE ${CMAKE_CURRENT_LIST_DIR}/pulse_fixture.sh CACHE INTERNAL "")
set(OHRWALD_PULSE_PROPERTIES
    FIXTURES_REQUIRED pulse RESOURCE_LOCK pulse ENVIRONMENT PULSE_SERVER=${OHRWALD_PULSE_SERVER}
    CACHE INTERNAL "test properties for tests that use the test PulseAudio daemon")

add_test(NAME pulse_start COMMAND bash ${OHRWALD_PULSE_FIXTURE} start ${OHRWALD_PULSE_DIR})
set_tests_properties(pulse_start PROPERTIES FIXTURES_SETUP pulse RESOURCE_LOCK pulse TIMEOUT 60)
add_test(NAME pulse_stop COMMAND bash ${OHRWALD_PULSE_FIXTURE} stop ${OHRWALD_PULSE_DIR})
set_tests_properties(pulse_stop PROPERTIES FIXTURES_CLEANUP pulse RESOURCE_LOCK pulse TIMEOUT 60)
