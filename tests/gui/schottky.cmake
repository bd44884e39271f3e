# The Schottky-junction window.
kavrelon_add_test(schottky_window_test SOURCES schottky_window_test.cpp LIBS kavrelon_gui QT)
