# In a cross build the tests run under the emulator, and so must the door
# they start: gyr_binary becomes a small script that runs gyrandor through
# CMAKE_CROSSCOMPILING_EMULATOR with the arguments it is given.
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "\" \"" gyr_emulator)
set(gyr_binary ${CMAKE_BINARY_DIR}/gyrandor-emulated)
# The league's commands go straight to gyrandor-league: without a binfmt
# handler for the target, gyrandor under the emulator cannot start it itself.
file(GENERATE OUTPUT ${gyr_binary}
     CONTENT "#!/bin/sh
program=\"$<TARGET_FILE:gyrandor>\"
for argument in \"$@\"; do
  case \"$argument\" in --league-*) program=\"$<TARGET_FILE:gyrandor-league>\" ;; esac
done
exec \"${gyr_emulator}\" \"$program\" \"$@\"
"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                      WORLD_READ WORLD_EXECUTE)
