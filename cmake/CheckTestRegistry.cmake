# Fails when a test that needs the private credential session is registered on its own:
# outside that session it can only be skipped, in every run.
# -DCTEST=<ctest> -DBUILD=<build directory>
execute_process(COMMAND ${CTEST} -N --test-dir ${BUILD} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed (${status}):\n${err}")
endif()
if(NOT out MATCHES "credential_store_session")
  message(FATAL_ERROR "the credential store's session tests are not registered:\n${out}")
endif()
string(REGEX MATCHALL "[^\n]*CredentialStoreSession\\.[^\n]*" outside "${out}")
if(outside)
  list(JOIN outside "\n" lines)
  message(FATAL_ERROR "session tests registered outside their session:\n${lines}")
endif()
