# About box, notes window and the commands shared by both analysis windows.
target_sources(kavrelon_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TAboutBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TAboutBox.h
  ${CMAKE_CURRENT_LIST_DIR}/TAboutBox.ui
  ${CMAKE_CURRENT_LIST_DIR}/TForm3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TForm3.h
  ${CMAKE_CURRENT_LIST_DIR}/TForm3.ui
  ${CMAKE_CURRENT_LIST_DIR}/Navigation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Navigation.h
  ${CMAKE_CURRENT_LIST_DIR}/info.qrc
)
