// Reading JSON request bodies with a size limit, so no client can make the service hold an
// arbitrary amount of memory.
import { HttpError } from './http-response.mjs';

export async function readJsonBody(req, limit) {
  requireJsonContentType(req.headers['content-type']);
  const declared = Number(req.headers['content-length']);
  if (declared > limit) throw tooLarge(limit);
  const text = await readText(req, limit);
  try {
    return JSON.parse(text);
  } catch {
    throw new HttpError(400, 'The request body is not valid JSON.');
  }
}

function requireJsonContentType(header = '') {
  const mediaType = header.split(';')[0].trim().toLowerCase();
  if (mediaType !== 'application/json') {
    throw new HttpError(415, 'Send the request body as application/json.');
  }
}

function readText(req, limit) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    const onData = (chunk) => {
      size += chunk.length;
      if (size <= limit) {
        chunks.push(chunk);
        return;
      }
      // Keep reading, without keeping, so the client can finish sending and read the answer.
      req.off('data', onData).off('end', onEnd).resume();
      reject(tooLarge(limit));
    };
    const onEnd = () => resolve(Buffer.concat(chunks).toString('utf8'));
    req.on('data', onData).on('end', onEnd).on('error', reject);
  });
}

// Whatever the client still sends is read and dropped once the answer is out, so a client
// that sends its whole body first still gets the answer; the server's request timeout bounds
// a body without end.
function tooLarge(limit) {
  return new HttpError(413, `The request body is larger than ${limit} bytes.`);
}
