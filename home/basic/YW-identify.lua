-- Names the knot type of the live knot or link: its HOMFLY-PT polynomial
-- (and, for a knot, its determinant) looked up in the invariant table made
-- with the catalogue (ktoolsTable, set in ktoolsSettings). Entries that
-- agree are joined by " or "; a "*" follows the name of a chiral entry when
-- the knot is that entry's mirror image.
local p = homflyYW("vz")
if not p then return end
local table_file = io.open(ktoolsTable or "", "r")
if not table_file then
  echoYW(" *** can't open the identification table `" .. tostring(ktoolsTable) .. "'")
  return
end
local found = {}
local determinant = nil
for line in table_file:lines() do
  local name, det, poly, mirror = line:match("^([^#|][^|]*)|([^|]*)|([^|]*)|([^|]*)$")
  if name then
    local star = nil
    if poly == p then
      star = ""
    elseif mirror == p then
      star = "*"
    end
    if star and det ~= "-" then
      -- A knot's polynomial is only a knot's (the value at v = 1 is the
      -- Conway polynomial, 1 at z = 0), so the determinant can be asked.
      determinant = determinant or determinantYW() or "?"
      if determinant ~= det then star = nil end
    end
    if star then found[#found + 1] = name .. star end
  end
end
table_file:close()
if #found == 0 then
  echoYW("not identified")
else
  writeYW("identified as " .. table.concat(found, " or ") .. "\n")
end
