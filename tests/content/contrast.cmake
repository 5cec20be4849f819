# The scenes' text contrast, checked by the generators' own check; and that check on small cases.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME SceneTextContrast.EveryTextOfEveryScene
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/contrast.py)
add_test(NAME SceneTextContrast.CheckCases
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/test_contrast.py)
