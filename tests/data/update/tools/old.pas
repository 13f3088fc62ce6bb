unit Old;

interface

implementation

const S = Translate('Never scanned');

end.
