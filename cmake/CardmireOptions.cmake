# Shared compile settings, applied per target through cardmire_settings().
add_library(cardmire_settings INTERFACE)
target_compile_options(cardmire_settings INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
# GCC 12 reports std::string copies at -O3 as overlapping memcpy (a known false positive).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(cardmire_settings INTERFACE -Wno-restrict)
endif()
if(CARDMIRE_WARNINGS_AS_ERRORS)
  target_compile_options(cardmire_settings INTERFACE -Werror)
endif()
if(CARDMIRE_SANITIZE)
  # -O1 keeps the sanitizer build quick to compile and its soak tests quick to run; line tables
  # (-g1) are all a sanitizer's report needs, and compile in two thirds of the time of full -g.
  target_compile_options(cardmire_settings INTERFACE -O1 -g1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(cardmire_settings INTERFACE -fsanitize=address,undefined)
  # The sanitizers' instrumentation makes GCC 12 see uninitialised reads in std::regex and
  # std::function that are not there.
  target_compile_options(cardmire_settings INTERFACE -Wno-maybe-uninitialized)
endif()
if(CARDMIRE_SANITIZE_THREAD)
  # Games on several threads (--jobs) share only what never changes; this build proves it.
  target_compile_options(cardmire_settings INTERFACE -O1 -g1 -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(cardmire_settings INTERFACE -fsanitize=thread)
endif()

# The folder the game reads its content from when --assets is not given.
set(CARDMIRE_SOURCE_ASSETS "${PROJECT_SOURCE_DIR}/assets")
