# Run by each test program's build: lists its gtest suites and writes one
# CTest test per suite. A suite's cases share one process, and with it the
# one database copy their fixture makes for the suite; a test per case made a
# copy per case, which was most of the suite's run time.
#
# In: PROGRAMA (the test program), SAIDA (the CTest file to write).
execute_process(COMMAND "${PROGRAMA}" --gtest_list_tests
  OUTPUT_VARIABLE lista ERROR_VARIABLE erros RESULT_VARIABLE resultado TIMEOUT 60)
if(NOT resultado EQUAL 0)
  message(FATAL_ERROR "${PROGRAMA} --gtest_list_tests failed (${resultado}):\n${erros}")
endif()

string(REPLACE "\n" ";" linhas "${lista}")
set(testes "")
foreach(linha IN LISTS linhas)
  # A suite's line is its name and a dot at the start of the line (typed
  # suites add a comment); its cases follow indented.
  if(NOT linha MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    continue()
  endif()
  set(suite "${CMAKE_MATCH_1}")
  if(NOT suite MATCHES "^DISABLED_")
    string(APPEND testes
      "add_test([==[${suite}]==] [==[${PROGRAMA}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 900)\n")
  endif()
endforeach()
file(WRITE "${SAIDA}" "${testes}")
