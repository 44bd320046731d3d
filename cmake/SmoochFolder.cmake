# A game folder's library: every .cpp in the folder (several people add classes at once), built
# only once the folder has sources. The app links all of them as one group, so folders may call
# each other in both directions.
function(smooch_folder_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(smooch_${name} STATIC ${sources})
    target_link_libraries(smooch_${name} PUBLIC smooch_host)
  endif()
endfunction()

# A test folder: every .cpp in it joins the unit test executable.
function(smooch_folder_tests)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    target_sources(smooch_tests PRIVATE ${sources})
  endif()
endfunction()
