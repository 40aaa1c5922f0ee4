-- A session in Ardour with two TORVIK tracks, driven as a user would through
-- Ardour's own controls and automation, saved, reopened. ardour-session.sh
-- runs it (ardour7-lua, Ardour's dummy backend) once to make the session
-- and once to reopen it, and compares what Ardour shows with what the
-- plug-in saved. (Ardour 7.3's headless tool hangs closing a second session
-- in one process, so each run closes one.)
local folder = os.getenv ("TORVIK_ARDOUR_SESSION")
local reopen = os.getenv ("TORVIK_ARDOUR_REOPEN") == "1"
local uri = os.getenv ("TORVIK_LV2_URI")
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:set_sample_rate (48000)
AudioEngine:start (false)

-- Ardour's controls of a plug-in insert, by control number.
local function controls (pi)
  local p = pi:to_insert ():plugin (0)
  local out = {}
  for j = 0, p:parameter_count () - 1 do
    local port, refs = p:nth_parameter (j, false)
    if refs[2] and p:parameter_is_input (port) and p:parameter_is_control (port) then
      table.insert (out, { n = j, port = port, label = p:parameter_label (port) })
    end
  end
  return out
end

local function control (pi, label)
  for _, c in ipairs (controls (pi)) do
    if c.label == label then return c end
  end
  assert (false, "no control " .. label)
end

local function track (name)
  for r in Session:get_routes ():iter () do
    if r:name () == name then return r end
  end
  assert (false, "no track " .. name)
end

-- One line per track: "shows <when> <track> label=value ..."
local function show (when)
  for r in Session:get_routes ():iter () do
    local pi = r:nth_plugin (0)
    if not pi:isnil () then
      local out = {}
      for _, c in ipairs (controls (pi)) do
        table.insert (out, string.format ("%s=%.9g", c.label:gsub (" ", "_"), ARDOUR.LuaAPI.get_plugin_insert_param (pi:to_insert (), c.n)))
      end
      print ("shows", when, r:name ():gsub (" ", "_"), table.concat (out, " "))
    end
  end
end

local function save (when)
  Session:save_state ("", false, false, false, false, false)
  print ("saved", when)
end

if reopen then
  assert (load_session (folder, "torvik"))
  ARDOUR.LuaAPI.usleep (500000)
  show ("reopened")
  close_session ()
  print ("done")
  return
end

assert (create_session (folder, "torvik", 48000))
local tracks = Session:new_audio_track (2, 2, nil, 2, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
for t in tracks:iter () do
  local plugin = ARDOUR.LuaAPI.new_plugin (Session, uri, ARDOUR.PluginType.LV2, "")
  assert (not plugin:isnil ())
  t:to_route ():add_processor_by_index (plugin, 0, nil, true)
end
ARDOUR.LuaAPI.usleep (300000)
show ("fresh")
save ("fresh")

-- Track 2: the user's own controls.
local pi2 = track ("T 2"):nth_plugin (0)
ARDOUR.LuaAPI.set_plugin_insert_param (pi2:to_insert (), control (pi2, "threshold").n, -20)
ARDOUR.LuaAPI.set_plugin_insert_param (pi2:to_insert (), control (pi2, "ratio").n, 4)
ARDOUR.LuaAPI.set_plugin_insert_param (pi2:to_insert (), control (pi2, "pk1-frequency").n, 1000)

-- Track 1: the threshold automated from 0 dB to -30 dB over one second, played.
local pi1 = track ("T 1"):nth_plugin (0)
local threshold = control (pi1, "threshold")
local list, events = ARDOUR.LuaAPI.plugin_automation (pi1, threshold.n)
assert (not list:isnil ())
local second = Temporal.timecnt_t (48000)
for i = 0, 10 do
  events:add (Temporal.timepos_t (0) + second:scale (Temporal.ratio (i, 10)), -3 * i, false, true)
end
local automated = pi1:to_automatable ():automation_control (
  Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, threshold.port), false)
automated:set_automation_state (ARDOUR.AutoState.Play)

Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (300000)
Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (1600000)
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (300000)
show ("played")
save ("played")
close_session ()
print ("done")
