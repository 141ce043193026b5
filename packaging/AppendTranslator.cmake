# Included by viewer/CMakeLists.txt: a POST_BUILD step must live in the folder
# that defines its target. Every link of vellix is followed by appending the
# translator, and a new plovex relinks vellix, so build*/viewer/vellix is
# always the packaged program with the current translator.
add_dependencies(vellix plovex vellix_pack)
set_property(TARGET vellix APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:plovex>)
add_custom_command(TARGET vellix POST_BUILD
  COMMAND vellix_pack $<TARGET_FILE:vellix> $<TARGET_FILE:plovex> Plovex.exe
  COMMENT "Appending the translator to vellix"
  VERBATIM)
