cmake_minimum_required(VERSION 3.22)

# The website address setting: each address is checked by a configure-time
# check of its own (cmake -P), as a configure with it would check it.
set(accepted
    "https://denortarno.example"
    "http://denortarno.example/plugins?name=tulmo#top"
    "https://localhost:8080/")
set(refused
    ""
    "denortarno.example"
    "ftp://denortarno.example"
    "https://"
    "https:// denortarno.example"
    "https://denortarno.example/a b"
    "https://denortarno.example/\"quoted\""
    "javascript:alert(1)"
    "https://denortarno.example/a@SEMICOLON@b")

set(failures "")
foreach(kind accepted refused)
    foreach(address IN LISTS ${kind})
        # A list cannot hold a semicolon itself.
        string(REPLACE "@SEMICOLON@" ";" address "${address}")
        execute_process(
            COMMAND "${CMAKE_COMMAND}" "-DTB_WEBSITE_ADDRESS=${address}" -P "${CMAKE_CURRENT_LIST_DIR}/../../cmake/WebsiteAddress.cmake"
            RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
        if(kind STREQUAL "accepted" AND NOT result EQUAL 0)
            string(APPEND failures "refused \"${address}\": ${error}\n")
        elseif(kind STREQUAL "refused" AND (result EQUAL 0 OR NOT error MATCHES "TB_WEBSITE_ADDRESS"))
            string(APPEND failures "accepted \"${address}\" (or refused it without naming the setting)\n")
        endif()
    endforeach()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
