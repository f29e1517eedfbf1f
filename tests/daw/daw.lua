-- Small helpers for session scripts run by Ardour's headless Lua tool
-- (ardour7-lua) on its "None (Dummy)" audio backend, which plays in real time.

local M = { passed = 0, failed = 0 }
local NoGroup = PBD.GroupControlDisposition.NoGroup

-- Prints the check with what was measured, pass or fail.
function M.check (ok, what, detail)
	if ok then M.passed = M.passed + 1 else M.failed = M.failed + 1 end
	local measured = (detail and detail ~= "") and (" (" .. detail .. ")") or ""
	print ((ok and "ok: " or "FAIL: ") .. what .. measured)
	return ok
end

function M.note (text) print ("note: " .. text) end

function M.finish (name)
	print (string.format ("%s: %d passed, %d failed", name, M.passed, M.failed))
end

function M.sleep (seconds) ARDOUR.LuaAPI.usleep (math.floor (seconds * 1e6)) end

function M.db (x) return string.format ("%.2f dB", x) end

-- A stereo track playing what reaches its inputs, connected to nothing yet.
function M.track (name)
	local t = Session:new_audio_track (2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
	                                   ARDOUR.TrackMode.Normal, false):front ()
	t:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, NoGroup)
	return t
end

function M.bus (name)
	return Session:new_audio_route (2, 2, nil, 1, name, ARDOUR.PresentationInfo.Flag.AudioBus,
	                                ARDOUR.PresentationInfo.max_order):front ()
end

function M.unplug_outputs (route)
	for ch = 0, 1 do route:output ():nth (ch):disconnect_all () end
end

function M.feed (from, to)
	for ch = 0, 1 do
		assert (from:output ():nth (ch):connect (to:input ():nth (ch):name ()) == 0,
		        "cannot connect " .. from:name () .. " to " .. to:name ())
	end
end

-- The highest sample peak (dB) of each route over the next `seconds`.
function M.peaks (routes, seconds)
	for _, r in ipairs (routes) do r:peak_meter ():reset_max () end
	M.sleep (seconds)
	local result = {}
	for _, r in ipairs (routes) do
		local meter, peak = r:peak_meter (), -math.huge
		for ch = 0, 1 do peak = math.max (peak, meter:meter_level (ch, ARDOUR.MeterType.MeterMaxPeak)) end
		table.insert (result, peak)
	end
	return table.unpack (result)
end

-- Seconds until the route's output is exactly silent, in steps of 0.2 s;
-- nil when it is not within `deadline` seconds.
function M.seconds_until_silent (route, deadline)
	local waited = 0
	while waited < deadline do
		waited = waited + 0.2
		if M.peaks ({ route }, 0.2) == -math.huge then return waited end
	end
	return nil
end

function M.finite (db) return db == db and db < 100 end

-- The processor's controls a user sees, in Ardour's order (LV2 ports the
-- plug-in marks as hidden left out).
function M.controls (processor)
	local a, result = processor:to_automatable (), {}
	for param in a:all_automatable_params ():iter () do
		local c = a:automation_control (param, false)
		if c:name () ~= "hidden" then table.insert (result, c) end
	end
	return result
end

function M.control (processor, label)
	for _, c in ipairs (M.controls (processor)) do
		if c:desc ().label == label then return c end
	end
	error ("no control " .. label)
end

function M.set (processor, label, value) M.control (processor, label):set_value (value, NoGroup) end

return M
