# Number text tests, added to the shared test executable.
target_sources(kanwand_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/number_text_test.cpp)
