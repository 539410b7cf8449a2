// Decodes a sprite archive with the sff-extractor package and prints, as JSON, the archive version and
// every sprite in file order: its numbers, size, signed axis, link and RGBA pixels (base64).
// Usage: node decode_sff.mjs NODE_MODULES_DIR ARCHIVE
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { pathToFileURL } from "node:url";
import path from "node:path";

const [modules, archive] = process.argv.slice(2);
// The reader is installed under the build tree, not beside this script, so it is resolved from there.
const entry = createRequire(path.join(modules, "noop.js")).resolve("sff-extractor");
const { default: extract } = await import(pathToFileURL(entry).href);

const signed16 = (v) => (v >= 0x8000 ? v - 0x10000 : v);
const data = extract(readFileSync(archive), { decodeSpriteBuffer: true, spriteBuffer: false });
const sprites = data.sprites.map((s) => ({
  group: s.group,
  image: s.number,
  width: s.width,
  height: s.height,
  axisX: signed16(s.x),
  axisY: signed16(s.y),
  linked: s.linkedSpriteIndex ?? s.linkedIndex ?? 0,
  rgba: Buffer.from(s.decodedBuffer).toString("base64"),
}));
process.stdout.write(JSON.stringify({ version: data.versionMajor, sprites }) + "\n");
