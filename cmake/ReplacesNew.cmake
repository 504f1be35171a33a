# zv_replaced_operator(<source> <variable>)
# Sets <variable> to the first definition in <source> that replaces a global operator new or
# delete (any form: [], nothrow, sized, aligned, with attributes, over several lines), "" when
# there is none. A replacement is a definition with a body, so calls (::operator new(n)),
# placement new expressions, declarations and a class's own operators (static, or defined
# through the class's name) are not one; one defined inside its class body counts, which
# costs only the mark.
function(zv_replaced_operator source variable)
  file(READ "${source}" text)
  set(${variable} "" PARENT_SCOPE)
  if(NOT text MATCHES "operator[ \t\r\n]*(new|delete)")
    return()
  endif()
  # Comments out, so that what they show is not taken for code.
  set(code "")
  while(TRUE)
    string(FIND "${text}" "//" line)
    string(FIND "${text}" "/*" block)
    if(line EQUAL -1 AND block EQUAL -1)
      break()
    endif()
    if(block EQUAL -1 OR (NOT line EQUAL -1 AND line LESS block))
      set(at ${line})
      set(close "\n")
    else()
      set(at ${block})
      set(close "*/")
    endif()
    string(SUBSTRING "${text}" 0 ${at} before)
    string(APPEND code "${before} ")
    math(EXPR at "${at} + 2")
    string(SUBSTRING "${text}" ${at} -1 text)
    string(FIND "${text}" "${close}" end)
    if(end EQUAL -1)
      set(text "")
      break()
    endif()
    string(LENGTH "${close}" skip)
    math(EXPR end "${end} + ${skip}")
    string(SUBSTRING "${text}" ${end} -1 text)
  endwhile()
  string(APPEND code "${text}")
  # One blank between words, none where spacing is optional, so that a definition reads alike
  # however it is laid out.
  string(REGEX REPLACE "[ \t\r\n]+" " " code "${code}")
  string(REGEX REPLACE " ?([][*&(),:;{}]) ?" "\\1" code "${code}")
  # [[attributes]] and __attribute__((...)) may stand around the declarator.
  set(attributes "(\\[\\[[^]]*\\]\\]|__attribute__\\(\\([^)]*\\)\\)| )*")
  # A class's operator named through the class does not match; a static one is left out below.
  string(REGEX MATCHALL
    "(static )?(void\\*?|auto)${attributes}(::)?operator ?(new|delete)(\\[\\])?${attributes}\\([^;{]*\\{"
    found "${code}")
  foreach(definition IN LISTS found)
    if(NOT definition MATCHES "^static ")
      set(${variable} "${definition}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()
