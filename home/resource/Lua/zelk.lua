-- Reading Zelk lattice files: a header line whose first four bytes are
-- "Zelk", then knots as whitespace-separated integers: the start point
-- x y z, one step code per bead (1 +x, 2 -x, 3 +y, 4 -y, 5 +z, 6 -z) and
-- -111 at the end of the knot; -999 in place of a start point ends the file.
-- Codes 0 and other negative values are ignored.
local zelk = {}

local steps = {
  { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, 1 }, { 0, 0, -1 },
}

-- The beads of the first knot of the text, as a sequence of {x =, y =, z =}
-- tables; nil and a message when there is none.
function zelk.first_knot(text)
  if text:sub(1, 4) ~= "Zelk" then return nil, "not a Zelk file" end
  local body = text:match("^[^\n]*\n(.*)$") or ""
  local next_word = body:gmatch("%S+")
  local function next_integer()
    local word = next_word()
    if word == nil then return nil end
    return math.tointeger(tonumber(word))
  end
  local x = next_integer()
  if x == nil then return nil, "no knot found" end
  if x == -999 then return nil, "end of sequence reached" end
  local y, z = next_integer(), next_integer()
  if y == nil or z == nil then return nil, "the first knot is cut short" end
  local beads = { { x = x, y = y, z = z } }
  while true do
    local code = next_integer()
    -- The file must not end, nor hold anything but integers, before -111.
    if code == nil then return nil, "the first knot is cut short" end
    if code == -111 then break end
    if code >= 7 then
      return nil, string.format("absurd value of %d found for increment", code)
    end
    if code >= 1 then
      local last, step = beads[#beads], steps[code]
      beads[#beads + 1] = { x = last.x + step[1], y = last.y + step[2], z = last.z + step[3] }
    end
  end
  -- The last step comes back to the start point, which is not repeated.
  beads[#beads] = nil
  if #beads == 0 then return nil, "the first knot has no beads" end
  return beads
end

return zelk
