# Voice clips and sound effects, made at build time.
#
# Every text of content/voice.json becomes clips/voice/<lang>/<id>.wav in the build tree, spoken by
# espeak-ng; a recording dropped in as content/recorded/<lang>/<id>.wav is used instead. Every clip
# leaves here as mono 22050 Hz 16-bit PCM, so the audio layer sees one format only.
#
# Defines the target `clips`; the app depends on it.

find_program(EVACVR_ESPEAK espeak-ng REQUIRED)
find_program(EVACVR_SOX sox REQUIRED)

set(EVACVR_VOICE_TABLE "${CMAKE_SOURCE_DIR}/content/voice.json")
set(EVACVR_RECORDED_DIR "${CMAKE_SOURCE_DIR}/content/recorded")
set(EVACVR_CLIPS_DIR "${CMAKE_BINARY_DIR}/clips")
set(_clip_text_dir "${CMAKE_BINARY_DIR}/clips-text")
set(_clip_format -c 1 -r 22050 -b 16 -e signed-integer)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${EVACVR_VOICE_TABLE}")
# Re-globbed on every build, so a recording that is added or removed takes effect without a
# manual reconfigure.
file(GLOB _recorded CONFIGURE_DEPENDS "${EVACVR_RECORDED_DIR}/*/*.wav")

file(READ "${EVACVR_VOICE_TABLE}" _voice_json)

function(_clips_json out)
  string(JSON _value ERROR_VARIABLE _error GET "${_voice_json}" ${ARGN})
  if(_error)
    message(FATAL_ERROR "content/voice.json: ${_error}")
  endif()
  set(${out} "${_value}" PARENT_SCOPE)
endfunction()

# Ids and codes become file names: only plain names may pass.
function(_clips_check_name kind name where)
  if(NOT name MATCHES "^[a-z0-9_]+$")
    message(FATAL_ERROR "content/voice.json: ${where}: ${kind} \"${name}\" must be lower-case letters, digits or _")
  endif()
endfunction()

# Writes the text only when it changed, so that one edited line remakes only its own clips.
function(_clips_write_text path text)
  file(WRITE "${path}.new" "${text}\n")
  file(COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
  file(REMOVE "${path}.new")
endfunction()

string(JSON _lang_count ERROR_VARIABLE _error LENGTH "${_voice_json}" languages)
if(_error OR _lang_count EQUAL 0)
  message(FATAL_ERROR "content/voice.json: no \"languages\" list ${_error}")
endif()
string(JSON _line_count ERROR_VARIABLE _error LENGTH "${_voice_json}" lines)
if(_error OR _line_count EQUAL 0)
  message(FATAL_ERROR "content/voice.json: no \"lines\" list ${_error}")
endif()
math(EXPR _last_lang "${_lang_count} - 1")
math(EXPR _last_line "${_line_count} - 1")

set(_langs "")
set(_voices "")
foreach(li RANGE ${_last_lang})
  _clips_json(_code languages ${li} code)
  _clips_json(_voice languages ${li} voice)
  _clips_check_name("language code" "${_code}" "languages[${li}]")
  list(APPEND _langs "${_code}")
  list(APPEND _voices "${_voice}")
endforeach()

set(_clip_outputs "")
set(_ids "")
set(_recorded_used "")
foreach(i RANGE ${_last_line})
  _clips_json(_id lines ${i} id)
  _clips_check_name("id" "${_id}" "lines[${i}]")
  if(_id IN_LIST _ids)
    message(FATAL_ERROR "content/voice.json: id \"${_id}\" appears twice")
  endif()
  list(APPEND _ids "${_id}")

  foreach(li RANGE ${_last_lang})
    list(GET _langs ${li} _lang)
    list(GET _voices ${li} _voice)
    set(_out "${EVACVR_CLIPS_DIR}/voice/${_lang}/${_id}.wav")
    set(_recording "${EVACVR_RECORDED_DIR}/${_lang}/${_id}.wav")
    file(MAKE_DIRECTORY "${EVACVR_CLIPS_DIR}/voice/${_lang}")

    if(_recording IN_LIST _recorded)
      list(APPEND _recorded_used "${_recording}")
      add_custom_command(
        OUTPUT "${_out}"
        COMMAND "${EVACVR_SOX}" "${_recording}" ${_clip_format} "${_out}.part.wav"
        COMMAND ${CMAKE_COMMAND} -E rename "${_out}.part.wav" "${_out}"
        DEPENDS "${_recording}"
        COMMENT "Voice clip ${_lang}/${_id} (recorded)"
        VERBATIM)
    else()
      _clips_json(_text lines ${i} ${_lang})
      string(STRIP "${_text}" _stripped)
      if(_stripped STREQUAL "")
        message(FATAL_ERROR "content/voice.json: line \"${_id}\" has no ${_lang} text")
      endif()
      # The text goes through a file: no quoting on a command line, and a leading "-" stays text.
      set(_text_file "${_clip_text_dir}/${_lang}/${_id}.txt")
      file(MAKE_DIRECTORY "${_clip_text_dir}/${_lang}")
      _clips_write_text("${_text_file}" "${_text}")
      add_custom_command(
        OUTPUT "${_out}"
        COMMAND "${EVACVR_ESPEAK}" -v "${_voice}" -f "${_text_file}" -w "${_out}.speech.wav"
        COMMAND "${EVACVR_SOX}" "${_out}.speech.wav" ${_clip_format} "${_out}.part.wav"
        COMMAND ${CMAKE_COMMAND} -E rm -f "${_out}.speech.wav"
        COMMAND ${CMAKE_COMMAND} -E rename "${_out}.part.wav" "${_out}"
        DEPENDS "${_text_file}"
        COMMENT "Voice clip ${_lang}/${_id}"
        VERBATIM)
    endif()
    list(APPEND _clip_outputs "${_out}")
  endforeach()
endforeach()

foreach(_recording IN LISTS _recorded)
  if(NOT _recording IN_LIST _recorded_used)
    file(RELATIVE_PATH _rel "${CMAKE_SOURCE_DIR}" "${_recording}")
    message(WARNING "${_rel} matches no voice line and language; it is not used")
  endif()
endforeach()

# Siren: a 2 s rise and its mirror image, so the tone is continuous at the turn; the short fades
# at both ends let the alarm source loop it without a click.
set(_sfx "${EVACVR_CLIPS_DIR}/sfx")
file(MAKE_DIRECTORY "${_sfx}")
add_custom_command(
  OUTPUT "${_sfx}/siren.wav"
  COMMAND "${EVACVR_SOX}" -n ${_clip_format} "${_sfx}/siren-rise.wav" synth 2 sine 650-1300 gain -3
  COMMAND "${EVACVR_SOX}" "${_sfx}/siren-rise.wav" "${_sfx}/siren-fall.wav" reverse
  COMMAND "${EVACVR_SOX}" "${_sfx}/siren-rise.wav" "${_sfx}/siren-fall.wav" ${_clip_format}
          "${_sfx}/siren.part.wav" fade h 0.01 4 0.01
  COMMAND ${CMAKE_COMMAND} -E rm -f "${_sfx}/siren-rise.wav" "${_sfx}/siren-fall.wav"
  COMMAND ${CMAKE_COMMAND} -E rename "${_sfx}/siren.part.wav" "${_sfx}/siren.wav"
  COMMENT "Sound effect sfx/siren"
  VERBATIM)
add_custom_command(
  OUTPUT "${_sfx}/chime.wav"
  COMMAND "${EVACVR_SOX}" -n ${_clip_format} "${_sfx}/chime.part.wav"
          synth 1.2 sine 880 synth 1.2 sine mix 1318.5 fade p 0.005 1.2 1.15 gain -n -9
  COMMAND ${CMAKE_COMMAND} -E rename "${_sfx}/chime.part.wav" "${_sfx}/chime.wav"
  COMMENT "Sound effect sfx/chime"
  VERBATIM)
list(APPEND _clip_outputs "${_sfx}/siren.wav" "${_sfx}/chime.wav")

add_custom_target(clips ALL DEPENDS ${_clip_outputs})
if(TARGET evacvr)
  add_dependencies(evacvr clips)
endif()
