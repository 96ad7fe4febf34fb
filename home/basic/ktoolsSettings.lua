-- Settings of the knot tools. Yarnwork runs this file in the Lua VM
-- "ktools" before each of the tools' scripts (YW-flypmoth, YW-flypmoth-az,
-- YW-flypmoth-mm, YW-identify); what it sets stays in the VM between
-- commands, so a setting changed here by hand (or by `lua dovm ktools ...`)
-- holds until the program ends.

-- The invariant table of the identification, made with the catalogue: one
-- line per catalogue entry, name|determinant|P(v, z)|P(v, z) of the mirror
-- image|chirality|reversed components ("-" for the determinant of a link;
-- a link has a line for each orientation of its components, the last field
-- naming those that run against the catalogue file). A table of the first
-- four fields alone is read too.
ktoolsTable = ktoolsTable or (ywhome_path .. "/basic/YW-identify-table.txt")
