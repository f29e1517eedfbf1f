# TB_SANITIZE=address|thread instruments everything built in this folder
# (JUCE included), so a sanitizer build is a build folder of its own.
set(TB_SANITIZE "" CACHE STRING "Sanitizer build: empty, address (with undefined) or thread")

if(TB_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(TB_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT TB_SANITIZE STREQUAL "")
    message(FATAL_ERROR "TB_SANITIZE must be empty, address or thread")
endif()

# Fuzz builds instrument everything for coverage; only the fuzz targets get libFuzzer's main.
if(TB_BUILD_FUZZERS)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# A sanitizer build is for its tests: the plug-in bundles, which a host
# would load without the sanitizer runtime, are left out of `all`. They are
# still built for the host tests and the render tool, instrumented
# executables that load them: like any instrumented shared library, a bundle
# then takes the sanitizer and coverage runtime from the process, so the
# --no-undefined that JUCE links plug-in modules with is lifted for them.
function(tb_exclude_bundles_from_sanitizer_builds)
    if(TB_SANITIZE OR TB_BUILD_FUZZERS)
        foreach(format IN LISTS TB_FORMATS ITEMS All)
            if(TARGET TulmoBrakon_${format})
                set_target_properties(TulmoBrakon_${format} PROPERTIES EXCLUDE_FROM_ALL TRUE)

                get_target_property(type TulmoBrakon_${format} TYPE)
                if(type STREQUAL "MODULE_LIBRARY")
                    target_link_options(TulmoBrakon_${format} PRIVATE "-Wl,-z,undefs")
                endif()
            endif()
        endforeach()
    endif()
endfunction()
