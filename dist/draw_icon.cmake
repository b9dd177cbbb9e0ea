# Draws the program's icon with the program itself: the cloud of a short
# headless run at SIZE x SIZE, on the default settings (an empty settings
# folder) and a fixed start tick, so every build draws the same picture.
#   cmake -DNIMBREL=path -DSIZE=48 -DHOME_DIR=folder -DOUT=icon.png -P draw_icon.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env NIMBREL_HOME=${HOME_DIR}
          ${NIMBREL} record --size ${SIZE}x${SIZE} --start-tick 2 --duration 2500
          --snapshot 2500:${OUT}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "drawing the ${SIZE}x${SIZE} icon failed (${status}):\n${output}")
endif()
