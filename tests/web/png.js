// Reads the PNG files the tests meet: `nimbrel record` snapshots (8-bit
// indexed) and Chromium's screenshots (8-bit RGB or RGBA), not interlaced.
'use strict';
const zlib = require('node:zlib');

const channelsOf = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes the filter of every row, in place of a new buffer of raw rows.
function unfilter(data, width, height, bytesPerPixel) {
  const stride = width * bytesPerPixel;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = data[y * (stride + 1)];
    const source = y * (stride + 1) + 1;
    const row = y * stride;
    for (let x = 0; x < stride; x++) {
      const left = x >= bytesPerPixel ? out[row + x - bytesPerPixel] : 0;
      const up = y > 0 ? out[row - stride + x] : 0;
      const upLeft = y > 0 && x >= bytesPerPixel ? out[row - stride + x - bytesPerPixel] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      if (predictor === undefined) throw new Error(`unknown PNG filter ${filter}`);
      out[row + x] = (data[source + x] + predictor) & 0xff;
    }
  }
  return out;
}

// { width, height, colourType, pixels (raw rows), palette (RGB triples, or null) }
function readPng(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG file');
  let offset = 8, header = null, palette = null;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8],
                 colourType: body[9], interlace: body[12] };
    } else if (type === 'PLTE') {
      palette = Buffer.from(body);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  if (!header || header.depth !== 8 || header.interlace !== 0 || !(header.colourType in channelsOf))
    throw new Error('unsupported PNG layout');
  const raw = zlib.inflateSync(Buffer.concat(data));
  const pixels = unfilter(raw, header.width, header.height, channelsOf[header.colourType]);
  return { width: header.width, height: header.height, colourType: header.colourType, pixels, palette };
}

// Every pixel as [r, g, b], whatever the layout.
function rgbAt(image, index) {
  if (image.colourType === 3) {
    const entry = image.pixels[index] * 3;
    return [image.palette[entry], image.palette[entry + 1], image.palette[entry + 2]];
  }
  const channels = channelsOf[image.colourType];
  const at = index * channels;
  return channels >= 3 ? [image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]]
                       : [image.pixels[at], image.pixels[at], image.pixels[at]];
}

module.exports = { readPng, rgbAt };
