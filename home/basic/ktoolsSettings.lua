-- Settings of the knot tools. Yarnwork runs this file in the Lua VM
-- "ktools" before each of the tools' scripts (YW-flypmoth, YW-flypmoth-az,
-- YW-flypmoth-mm, YW-identify); what it sets stays in the VM between
-- commands, so a setting changed here by hand (or by `lua dovm ktools ...`)
-- holds until the program ends.

-- The invariant table of the identification: one line per catalogue entry,
-- name|determinant|P(v, z)|P(v, z) of the mirror image ("-" for the
-- determinant of a link), made with the catalogue.
ktoolsTable = ktoolsTable or (ywhome_path .. "/basic/YW-identify-table.txt")
