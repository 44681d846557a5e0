// If-None-Match as HTTP reads it (RFC 9110, section 13.1.2): "*" or a list of entity tags,
// compared weakly, so "W/" before a tag does not keep it from matching.
export function noneMatchHits(ifNoneMatch, etag) {
  if (ifNoneMatch === undefined) return false;
  if (ifNoneMatch.trim() === '*') return true;
  const opaque = etag.replace(/^W\//, '');
  return ifNoneMatch.split(',').some((tag) => tag.trim().replace(/^W\//, '') === opaque);
}
