unit Main;

interface

implementation

procedure TMainForm.OpenClick(Sender: TObject);
begin
  Caption := Translate('Open file');
  if Modified then ShowMessage(Translate('Save changes?'));
  Status := Translate('Ready');
  Version := Translate('1.0');
  Hint := Translate('Ignored');
  Name := 'Not a translated literal';
end;

end.
