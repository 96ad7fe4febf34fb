-- Names the knot type of the live knot or link: its HOMFLY-PT polynomial
-- (and, for a knot, its determinant) looked up in the invariant table made
-- with the catalogue (ktoolsTable, set in ktoolsSettings). Entries that
-- agree are joined by " or "; a "*" follows the name of a chiral entry when
-- the knot is that entry's mirror image, and a chiral entry whose
-- polynomial is its mirror image's is named both ways. A link that fits an
-- entry only with some of its components reversed is named with them:
-- "6.2.1 (component 1 reversed)".
local p = homflyYW("vz")
if not p then return end
local table_file = io.open(ktoolsTable or "", "r")
if not table_file then
  echoYW(" *** can't open the identification table `" .. tostring(ktoolsTable) .. "'")
  return
end

-- The table's lines: name|determinant|P|P of the mirror image, and in the
-- table made with the catalogue also |chirality|reversed components (a
-- link's further orientations: the numbers of its components that run
-- against the catalogue file, "1,2").
local function fields_of(line)
  if line:sub(1, 1) == "#" then return nil end
  local fields = {}
  for field in (line .. "|"):gmatch("([^|]*)|") do fields[#fields + 1] = field end
  if (#fields ~= 4 and #fields ~= 6) or fields[1] == "" then return nil end
  return fields
end

local function reversed_text(components)
  local numbers = {}
  for n in components:gmatch("[^,]+") do numbers[#numbers + 1] = n end
  if #numbers == 1 then return " (component " .. numbers[1] .. " reversed)" end
  return " (components " .. table.concat(numbers, ", ", 1, #numbers - 1) ..
    " and " .. numbers[#numbers] .. " reversed)"
end

-- Per entry, in the table's order: its chirality, and for each orientation
-- that fits, whether the knot is the entry ("") or its mirror image ("*").
local entries, by_name = {}, {}
local determinant = nil
for line in table_file:lines() do
  local fields = fields_of(line)
  if fields then
    local name, det, poly, mirror = fields[1], fields[2], fields[3], fields[4]
    local entry = by_name[name]
    if not entry then
      entry = {name = name, chiral = fields[5] == "chiral", file = {}, others = {}}
      by_name[name] = entry
      entries[#entries + 1] = entry
    end
    local stars = {}
    if poly == p then stars[#stars + 1] = "" end
    if mirror == p and (poly ~= p or entry.chiral) then stars[#stars + 1] = "*" end
    if #stars > 0 and det ~= "-" then
      -- A knot's polynomial is only a knot's (the value at v = 1 is the
      -- Conway polynomial, 1 at z = 0), so the determinant can be asked.
      determinant = determinant or determinantYW() or "?"
      if determinant ~= det then stars = {} end
    end
    local reversed = fields[6] or ""
    for _, star in ipairs(stars) do
      if reversed == "" then
        entry.file[#entry.file + 1] = star
      else
        entry.others[#entry.others + 1] = {star = star, reversed = reversed}
      end
    end
  end
end
table_file:close()

-- An entry that fits as its file runs is named as such. Otherwise the
-- orientations that fit are named; for an amphichiral entry the mirror
-- image of one orientation is the entry in another, so its own
-- orientations suffice where some fit. A chiral entry is also named in the
-- orientations that fit its other chirality.
local found = {}
for _, entry in ipairs(entries) do
  local named = {}
  for _, star in ipairs(entry.file) do named[star] = true; found[#found + 1] = entry.name .. star end
  local plain = false
  for _, other in ipairs(entry.others) do plain = plain or other.star == "" end
  for _, other in ipairs(entry.others) do
    local wanted
    if #entry.file > 0 then
      wanted = entry.chiral and not named[other.star]
    else
      wanted = entry.chiral or not plain or other.star == ""
    end
    if wanted then found[#found + 1] = entry.name .. other.star .. reversed_text(other.reversed) end
  end
end
if #found == 0 then
  echoYW("not identified")
else
  writeYW("identified as " .. table.concat(found, " or ") .. "\n")
end
