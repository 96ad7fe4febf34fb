-- Loads the first knot of a Zelk lattice file as a closed component:
--   lua do load-zelk FILE
-- The load command runs it for files that begin with "Zelk".
local zelk = require("zelk")

local name = arg[1]
if name == nil then
  echoYW("usage: lua do load-zelk ZELK_FILE")
  return
end
local file, message = io.open(name, "rb")
if file == nil then error(message, 0) end
local text = file:read("a")
file:close()
local beads, problem = zelk.first_knot(text)
if beads == nil then error(string.format("`%s': %s", name, problem), 0) end
addComponentYW(beads, true)
