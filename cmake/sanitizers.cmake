# The test command's build (VORN_SANITIZE): AddressSanitizer on every file, UndefinedBehaviorSanitizer
# on the program's own code, that is every target outside tests/ and bench/. Unoptimised, the
# undefined-behaviour checks make a file's compilation over one and a half times as long (a batch of
# service tests: 40 s of CPU with them, 25 s without), and the test programs are most of the build;
# the code the checks are for is the code the tests run, which keeps them. Every program links both
# runtimes, so a check in a library works in a test program too.
if(VORN_SANITIZE)
  add_compile_options(-fsanitize=address -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Called once every folder has added its targets (the precompiled headers' donors included: a donor
# compiles as the targets that reuse its header do).
function(vorn_sanitize_undefined)
  if(NOT VORN_SANITIZE)
    return()
  endif()
  vorn_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR target MATCHES "^vorn_pch_tests")
      continue()
    endif()
    # A target that set its own options went without the sanitizers (a tool run during the build).
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(NOT "-fsanitize=address" IN_LIST options)
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${dir})
    if(where MATCHES "^(tests|bench)(/|$)")
      continue()
    endif()
    target_compile_options(${target} PRIVATE -fsanitize=undefined -fno-sanitize-recover=undefined)
  endforeach()
endfunction()
