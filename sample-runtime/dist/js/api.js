// Calls to the caption service's HTTP interface. A refusal carries the service's own message,
// its `code` (what the page acts on: the service's wording is for the presenter) and whatever
// else the service said (an error's details).
export async function callApi(method, path, body, headers = {}) {
  return (await requestApi(method, path, { body, headers })).body;
}

// { status, body, etag }; 304 (for a request with If-None-Match) is an answer, not a refusal.
export async function requestApi(method, path, { body, headers = {} } = {}) {
  let response;
  try {
    response = await fetch(path, {
      method,
      headers: body === undefined ? headers : { 'Content-Type': 'application/json', ...headers },
      body: body === undefined ? undefined : JSON.stringify(body),
      cache: 'no-store',
    });
  } catch {
    throw new Error('The caption service cannot be reached.');
  }
  const etag = response.headers.get('ETag');
  if (response.status === 304) return { status: 304, body: null, etag };
  if (!response.ok) throw await refusal(response);
  return { status: response.status, body: response.status === 204 ? null : await response.json(), etag };
}

async function refusal(response) {
  let details = {};
  try {
    details = await response.json();
  } catch {
    // Not one of the service's own answers: the status says it.
  }
  const message = typeof details?.error === 'string' ? details.error : `The caption service answered ${response.status}.`;
  return Object.assign(new Error(message), { code: details?.code, details });
}
