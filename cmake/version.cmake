# Writes the version source: the project's version, plus the git revision when built from a
# checkout. Runs at every build; the file is touched only when its text changes.
execute_process(COMMAND git -C "${SOURCE_DIR}" describe --always --dirty --abbrev=10
  OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
set(text "${VERSION}")
if(NOT failed AND revision)
  set(text "${VERSION} (git ${revision})")
endif()
set(content "#include \"werkzeug/version.h\"\n\nconst char* ohrwaldversion() { return \"${text}\"; }\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
