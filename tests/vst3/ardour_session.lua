-- Run by ardour_session.sh with SESSION_DIR replaced: a session on the dummy backend, a MIDI
-- track, Krelto's VST3 on it; prints what Ardour made of it, then saves the session.
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local s = create_session("SESSION_DIR", "krelto", 48000)
assert(s, "no session")
local midi = ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1)
local tracks = s:new_midi_track(midi, midi, true, ARDOUR.PluginInfo(), nil, nil, 1, "Chords",
  ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local p = ARDOUR.LuaAPI.new_plugin(s, "Krelto", ARDOUR.PluginType.VST3, "")
if p:isnil() then
  print("krelto: not found")
else
  tracks:front():add_processor_by_index(p, 0, nil, true)
  local insert = p:to_insert()
  print("krelto: parameters " .. insert:plugin(0):parameter_count())
  print("krelto: midi in " .. insert:natural_input_streams():n_midi() .. " out " ..
    insert:natural_output_streams():n_midi())
  print("krelto: audio in " .. insert:natural_input_streams():n_audio() .. " out " ..
    insert:natural_output_streams():n_audio())
end
s:save_state("", false, false, false, false, false)
close_session()
