# The page's parts that need no browser: built natively for their tests.
target_sources(test_web PRIVATE ${CMAKE_SOURCE_DIR}/app/web/HeadSensor.cpp)
