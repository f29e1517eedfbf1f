# The maker's website address is opened by the editor's website button and
# compiled in as a C string: it must be an http or https address with a
# host, and hold nothing (space, quote, backslash, or the semicolon that
# CMake would split it at) that would break it.
function(tb_check_website_address address)
    set(scheme "[Hh][Tt][Tt][Pp][Ss]?://")
    set(host "[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]+)?")
    set(rest "([/?#][^ \t\r\n\"\\\\;]*)?")
    if(NOT address MATCHES "^${scheme}${host}${rest}$")
        message(FATAL_ERROR "TB_WEBSITE_ADDRESS is \"${address}\", which is not a website address: "
            "set it to an http:// or https:// address with a host name, without spaces, quotes, backslashes or semicolons, "
            "e.g. -DTB_WEBSITE_ADDRESS=https://example.com")
    endif()
endfunction()

# cmake -DTB_WEBSITE_ADDRESS=... -P cmake/WebsiteAddress.cmake checks one address alone.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    tb_check_website_address("${TB_WEBSITE_ADDRESS}")
endif()
