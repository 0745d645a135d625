// Helpers of exported pages: writes an embedded object where a page asks for one. Nothing
// runs on its own.
function ixWriteEmbed(src, width, height) {
  var embed = document.createElement('embed');
  embed.setAttribute('src', src);
  embed.setAttribute('width', String(width));
  embed.setAttribute('height', String(height));
  embed.setAttribute('autostart', 'false');
  return embed;
}
