# Finds the Liberation 2 faces that the program and its pictures are set in,
# as LIBERATION_DIR. Debian 12 keeps them in liberation2/ (its liberation/
# holds the old 1.07 faces, with other metrics); Debian 13 in liberation/.
set(LIBERATION_DIR "")
foreach(dir /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/liberation)
  set(probe ${dir}/LiberationSans-Regular.ttf)
  if(NOT LIBERATION_DIR AND EXISTS ${probe})
    file(STRINGS ${probe} face_version REGEX "^Version [0-9]" LIMIT_COUNT 1)
    if(face_version MATCHES "^Version 2\\.")
      set(LIBERATION_DIR ${dir})
    endif()
  endif()
endforeach()
if(NOT LIBERATION_DIR)
  message(FATAL_ERROR "The Liberation 2 faces are missing: install fonts-liberation2 (Debian 12) or fonts-liberation (Debian 13)")
endif()
