-- The plug-in in a real Ardour session, as a user meets it: inserted on a
-- track playing a sine, its controls, its sound, a session saved, closed and
-- reopened, and Ardour's own bypass and deactivation.
--
-- ardour7-lua plugin-in-session.lua <this folder> <lv2|vst3> <LV2 URI or VST3 name> <new session folder>
--
-- Sound is judged against a dry copy: one generator track feeds "Wet" (the
-- plug-in) and "Dry" (polarity inverted); both go to the bus "Null", which is
-- exactly silent when Wet is the dry signal.

local daw = dofile (arg[1] .. "/daw.lua")
local format, pluginId, folder = arg[2], arg[3], arg[4]

-- The twelve host parameters: label, range and default in the plug-in's units.
local parameters = {
	{ "Power", 0, 1, 1 },         { "Host Bypass", 0, 1, 0 },  { "Input Gain", -24, 24, 0 },
	{ "Output Gain", -24, 24, 0 }, { "Heat", 0, 100, 50 },      { "Drive", 0, 100, 25 },
	{ "EQ Sheen", 0, 100, 0 },    { "EQ Girth", 0, 100, 0 },   { "EQ Cup", 0, 100, 0 },
	{ "Amb Wash", 0.1, 5, 1.2 },  { "Amb Call", 0, 100, 30 },  { "Amb Pain", 0, 100, 20 },
}
local ranges = {}
for _, p in ipairs (parameters) do ranges[p[1]] = p end

local settings = { Heat = 70, Drive = 40, ["Amb Wash"] = 2.5, ["Output Gain"] = -3 }

local formats = {
	-- Ardour 7 holds an LV2 parameter (a patch property) in the plug-in's own
	-- units, but shows only what Ardour itself last set: it reads 0 on insert
	-- and after reopening a session, whatever the plug-in reports.
	lv2 = { type = ARDOUR.PluginType.LV2, toArdour = function (_, v) return v end, showsPluginValues = false },
	-- VST3 parameters are normalised 0..1 in Ardour, and read from the plug-in.
	vst3 = { type = ARDOUR.PluginType.VST3, showsPluginValues = true,
	         toArdour = function (label, v) local p = ranges[label]; return (v - p[2]) / (p[3] - p[2]) end },
}
local fmt = assert (formats[format], "format must be lv2 or vst3")
local settle = 1.5   -- seconds for the compressors, glides and ambience to reach a steady level

local function near (a, b) return math.abs (a - b) < 1e-4 end

local function readings (plugin)
	local text = {}
	for _, c in ipairs (daw.controls (plugin)) do
		table.insert (text, string.format ("%s=%.3f", c:desc ().label, c:get_value ()))
	end
	return table.concat (text, " ")
end

-- Checks that Ardour's controls read these values. `fromThePlugin`: values
-- only the plug-in knows (on insert, after reopening), which Ardour 7 shows
-- for VST3 and not for LV2; for LV2 they are only noted.
local function controlsRead (plugin, values, what, fromThePlugin)
	if fromThePlugin and not fmt.showsPluginValues then
		daw.note ("Ardour 7 does not show the LV2 plug-in's values " .. what .. ": " .. readings (plugin))
		return
	end
	local wrong = {}
	for label, value in pairs (values) do
		local got = daw.control (plugin, label):get_value ()
		if not near (got, fmt.toArdour (label, value)) then table.insert (wrong, label .. "=" .. got) end
	end
	daw.check (#wrong == 0, "Ardour's controls read the values " .. what, table.concat (wrong, ", "))
end

local function defaults ()
	local values = {}
	for _, p in ipairs (parameters) do values[p[1]] = p[4] end
	return values
end

---------------------------------------------------------------------------
AudioEngine:set_backend ("None (Dummy)", "", "")
assert (create_session (folder, "daw", 48000), "cannot create a session in " .. folder)

local found = false
for info in ARDOUR.LuaAPI.list_plugins ():iter () do
	found = found or (info.type == fmt.type and (info.unique_id == pluginId or info.name == pluginId))
end
daw.check (found, "Ardour lists the " .. format .. " plug-in " .. pluginId)

local source, wet, dry = daw.track ("Source"), daw.track ("Wet"), daw.track ("Dry")
local null = daw.bus ("Null")
assert (source:add_processor_by_index (ARDOUR.LuaAPI.new_luaproc (Session, "SinGen"), 0, nil, true) == 0)
daw.sleep (0.3)   -- Ardour connects new routes to the master bus a moment later
for _, r in ipairs ({ source, wet, dry }) do daw.unplug_outputs (r) end
daw.feed (source, wet)
daw.feed (source, dry)
daw.feed (wet, null)
daw.feed (dry, null)
for ch = 0, 1 do dry:phase_control ():set_phase_invert (ch, true) end

local plugin = ARDOUR.LuaAPI.new_plugin (Session, pluginId, fmt.type, "")
assert (not plugin:isnil (), "Ardour cannot instantiate " .. pluginId)
assert (wet:add_processor_by_index (plugin, 0, nil, true) == 0, "cannot insert the plug-in")

-- Its controls: the twelve, by name, in order, with their defaults.
local controls = daw.controls (plugin)
local names, expected = {}, {}
for _, c in ipairs (controls) do table.insert (names, c:desc ().label) end
for _, p in ipairs (parameters) do table.insert (expected, p[1]) end
daw.check (table.concat (names, "|") == table.concat (expected, "|"), "twelve controls, in order",
           table.concat (names, ", "))
local wrongDefaults = {}
for _, c in ipairs (controls) do
	local p = ranges[c:desc ().label]
	if p and not near (c:desc ().normal, fmt.toArdour (p[1], p[4])) then table.insert (wrongDefaults, p[1]) end
end
daw.check (#wrongDefaults == 0, "each control's default is the plug-in's", table.concat (wrongDefaults, ", "))
daw.sleep (settle)
controlsRead (plugin, defaults (), "on insert", true)

-- Its sound at the defaults, switched off, and its Output Gain.
local atDefaults, dryPeak, nullPeak = daw.peaks ({ wet, dry, null }, 0.5)
daw.check (daw.finite (atDefaults) and nullPeak > -60, "at its defaults the track is finite and not the dry signal",
           "wet " .. daw.db (atDefaults) .. ", dry " .. daw.db (dryPeak) .. ", difference " .. daw.db (nullPeak))

local function becomesDry (what)
	local seconds = daw.seconds_until_silent (null, 3)
	daw.check (seconds ~= nil, what .. " gives the dry signal exactly",
	           seconds and string.format ("the difference silent within %.1f s", seconds) or "the difference never fell silent in 3 s")
end

local function effectIsBack (what, level)
	daw.sleep (settle)
	local peak, _, difference = daw.peaks ({ wet, dry, null }, 0.5)
	daw.check (difference > -60 and math.abs (peak - level) < 1, what .. " brings the effect back",
	           "wet " .. daw.db (peak) .. " against " .. daw.db (level) .. ", difference " .. daw.db (difference))
end

daw.set (plugin, "Power", fmt.toArdour ("Power", 0))
becomesDry ("Power off through Ardour")
daw.set (plugin, "Power", fmt.toArdour ("Power", 1))
effectIsBack ("Power on", atDefaults)

daw.set (plugin, "Output Gain", fmt.toArdour ("Output Gain", -12))
daw.sleep (settle)
local quieter = daw.peaks ({ wet }, 0.5)
daw.check (math.abs (atDefaults - quieter - 12) < 1, "Output Gain -12 dB lowers the peak by about 12 dB",
           daw.db (atDefaults) .. " to " .. daw.db (quieter))
daw.set (plugin, "Output Gain", fmt.toArdour ("Output Gain", 0))

-- Other values, through Ardour's controls.
for label, value in pairs (settings) do daw.set (plugin, label, fmt.toArdour (label, value)) end
daw.sleep (settle)
local withSettings = daw.peaks ({ wet }, 0.5)
controlsRead (plugin, settings, "Ardour set")
daw.check (math.abs (withSettings - atDefaults) > 1.5, "Heat 70, Drive 40, Amb Wash 2.5, Output Gain -3 change the sound",
           daw.db (atDefaults) .. " to " .. daw.db (withSettings))

-- Saved, closed and reopened.
Session:save_state ("", false, false, false, false, false)
close_session ()
assert (load_session (folder, "daw"), "cannot reopen the session")
wet, dry, null = Session:route_by_name ("Wet"), Session:route_by_name ("Dry"), Session:route_by_name ("Null")
plugin = wet:nth_plugin (0)
assert (not plugin:isnil (), "the reopened session has no plug-in on Wet")
daw.sleep (settle)
controlsRead (plugin, settings, "after reopening", true)
local reopened = daw.peaks ({ wet }, 0.5)
daw.check (math.abs (reopened - withSettings) < 0.5, "the reopened session sounds as it was saved",
           daw.db (withSettings) .. " before, " .. daw.db (reopened) .. " after")

-- Ardour's own bypass, deactivation, and the plug-in's Host Bypass.
local insert = plugin:to_plugininsert ()
insert:enable (false)
becomesDry ("Ardour's bypass")
insert:enable (true)
effectIsBack ("Ardour's un-bypass", reopened)

plugin:deactivate ()
becomesDry ("Ardour's deactivate")
plugin:activate ()
effectIsBack ("Ardour's activate", reopened)

daw.set (plugin, "Host Bypass", fmt.toArdour ("Host Bypass", 1))
becomesDry ("Host Bypass through Ardour")
daw.set (plugin, "Host Bypass", fmt.toArdour ("Host Bypass", 0))
effectIsBack ("Host Bypass off", reopened)

close_session ()
daw.finish ("daw " .. format)
