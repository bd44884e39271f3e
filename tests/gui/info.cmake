# The About box and the notes window, and the commands that switch between
# the analysis windows, end the program and open the information windows.
kavrelon_add_test(navigation_test SOURCES navigation_test.cpp LIBS kavrelon_gui QT)
kavrelon_add_test(info_windows_test SOURCES info_windows_test.cpp LIBS kavrelon_gui QT)
