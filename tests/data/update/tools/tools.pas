unit Tools;

interface

implementation

function Check: string;
begin
  Result := Translate('Ready');
  raise Exception.Create(Translate('Cannot read %s'));
end;

end.
