# Lists the cases of a test program and writes the ctest entries that run them. Most of a short
# case's time was the start of its process, so the cases of one or more suites run in one process,
# SHARD cases at most; a larger suite is split into entries of about equal size. The entries stay
# short, so that ctest --parallel spreads them over the cores and each stays well within its
# time-out. A case whose full name matches ALONE runs in a process of its own, started before the
# others: a long one (the others fill the cores meanwhile) or one that needs a process to itself.
# Run after each build of the program (see tz_test_suite):
#   cmake -D EXE=<program> -D OUT=<ctest file> -D WORKDIR=<folder> -D SHARD=<count>
#         [-D ALONE=<regex>] -P TestGroups.cmake
# An entry is named after the cases it runs (its --gtest_filter), a part of a suite after the
# suite and the part. The entries take their
# environment and the status that marks a skip from the variables tz_test_environment and
# tz_test_skipped_status, set where ctest includes OUT.
foreach(required EXE OUT WORKDIR SHARD)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "TestGroups.cmake needs -D ${required}=...")
    endif()
endforeach()

execute_process(COMMAND "${EXE}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKDIR}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# The listing: "Suite." on a line of its own, then "  Case" lines; a comment after "#" names a
# parameter. Names hold no spaces, brackets or semicolons.
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*$" "" line "${line}")
    if(line MATCHES "^([^ ]+)\\.$")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
        set("cases_${suite}" "")
    elseif(line MATCHES "^  ([^ ]+)$")
        list(APPEND "cases_${suite}" "${CMAKE_MATCH_1}")
    endif()
endforeach()

# An entry running the cases the filter patterns name; the name defaults to the filter. ctest
# starts the entries of the highest cost first; without a run's times to go by, the cost is the
# number of cases.
set(script "")
function(add_entry name cost)
    list(JOIN ARGN ":" filter)
    if(name STREQUAL "")
        set(name "${filter}")
    endif()
    string(APPEND script
        "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
        " COST ${cost} ENVIRONMENT \"\${tz_test_environment}\" SKIP_RETURN_CODE \${tz_test_skipped_status})\n")
    set(script "${script}" PARENT_SCOPE)
endfunction()

# Whole suites are gathered into one entry until it would hold more than SHARD cases.
set(pending "")
set(pendingCount 0)
macro(flush_pending)
    if(pendingCount GREATER 0)
        add_entry("" ${pendingCount} ${pending})
    endif()
    set(pending "")
    set(pendingCount 0)
endmacro()

foreach(suite IN LISTS suites)
    set(grouped "")
    set(alone "")
    foreach(case IN LISTS "cases_${suite}")
        if(DEFINED ALONE AND NOT ALONE STREQUAL "" AND "${suite}.${case}" MATCHES "${ALONE}")
            list(APPEND alone "${suite}.${case}")
            add_entry("" 1000 "${suite}.${case}")
        else()
            list(APPEND grouped "${suite}.${case}")
        endif()
    endforeach()
    list(LENGTH grouped count)
    if(count EQUAL 0)
        continue()
    endif()
    if(count LESS_EQUAL SHARD)
        set(pattern "${suite}.*")
        if(alone)
            list(JOIN alone ":" excluded)
            set(pattern "${suite}.*-${excluded}")
        endif()
        math(EXPR total "${pendingCount} + ${count}")
        # A negative pattern ends a filter: such a suite goes into an entry of its own.
        if(total GREATER SHARD OR alone)
            flush_pending()
        endif()
        list(APPEND pending "${pattern}")
        math(EXPR pendingCount "${pendingCount} + ${count}")
        if(alone)
            flush_pending()
        endif()
        continue()
    endif()
    # Shards of about equal size: the first (count % shards) take one case more.
    math(EXPR shards "(${count} + ${SHARD} - 1) / ${SHARD}")
    math(EXPR size "${count} / ${shards}")
    math(EXPR larger "${count} % ${shards}")
    set(first 0)
    foreach(shard RANGE 1 ${shards})
        set(length ${size})
        if(shard LESS_EQUAL larger)
            math(EXPR length "${size} + 1")
        endif()
        list(SUBLIST grouped ${first} ${length} part)
        add_entry("${suite}.* (${shard} of ${shards})" ${length} ${part})
        math(EXPR first "${first} + ${length}")
    endforeach()
endforeach()
flush_pending()

file(WRITE "${OUT}" "${script}")
